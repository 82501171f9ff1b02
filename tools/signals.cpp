/*
 * Installs one handler for SIGINT, SIGTERM and SIGHUP that discards temporary files, clears a
 * progress line if one was noted, and exits with 128 plus the signal number.
 */
#include "signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "tagdeck/host_hooks.h"

namespace tagdeck::cli {
namespace {

// Atomic so the handler reads what the main thread stored.
std::atomic<bool> progressLineShown = false;

// Only async-signal-safe calls here.
void stopOnSignal(int signal) {
  discardTemporaryFiles();
  if (progressLineShown.load()) {
    // Carriage return, then erase to line end; the size leaves out the NUL.
    static constexpr char kClearLine[] = "\r\033[K";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, kClearLine, sizeof kClearLine - 1);
  }
  ::_exit(128 + signal);
}

}  // namespace

void stopCleanlyOnSignals() {
  struct sigaction action {};
  action.sa_handler = stopOnSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // Blocks the other stop signals while the handler runs.
    sigaddset(&action.sa_mask, signal);  // one stop at a time
  }
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

void noteProgressLine(bool shown) noexcept { progressLineShown.store(shown); }

}  // namespace tagdeck::cli
