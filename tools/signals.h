#pragma once

namespace tagdeck::cli {

// From now on SIGINT, SIGTERM and SIGHUP stop the command cleanly: the temporary file of a
// save in progress is removed (the file being saved stays as it was), a progress line on
// the terminal is cleared, and the command exits with 128 + the signal's number.
void stopCleanlyOnSignals();

// Whether a progress line stands on standard error now, to be cleared on a stop.
void noteProgressLine(bool shown) noexcept;

}  // namespace tagdeck::cli
