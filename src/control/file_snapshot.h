#pragma once

#include <cstdint>
#include <string>

#include "audio/wav_header.h"
#include "platform/bytes.h"
#include "platform/file.h"

namespace tagdeck::control {

// What an operation needs of a file, read through one open.
struct FileSnapshot {
  uint64_t length = 0;
  uint64_t audioStart = 0;  // after a tag that ends inside the file, else 0
  platform::ReadBytes start;  // the first bytes, as many of those asked for as the file holds
  platform::Bytes end;    // the last 128 bytes; empty for a shorter file
};

// For reading an MP3 file: its length, the first bytes (the tag it begins with, and the
// MPEG search window from where the tag ends) and the last 128 bytes (where the RE3v1
// record lies).
FileSnapshot readMp3Snapshot(const platform::Location& file);

// What reading a WAV file needs of it, read through one open.
struct WavSnapshot {
  uint64_t length = 0;
  audio::WavHeader header;
};

// For reading a WAV file: its length and the facts of its "fmt " chunk. The first bytes hold
// them in nearly every file; chunks before it cost one read each.
WavSnapshot readWavSnapshot(const platform::Location& file);

}  // namespace tagdeck::control
