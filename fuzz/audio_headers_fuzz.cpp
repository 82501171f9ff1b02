// Feeds arbitrary bytes to the MPEG and WAV header analyses as the start of a file.
#include <cstdint>
#include <span>

#include "audio/mod1.h"
#include "tagdeck/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first eight bytes are the file length the analyses are told.
  uint64_t length = 0;
  for (int i = 0; i < 8; ++i) length = length << 8 | data[i];
  std::span<const uint8_t> start(data + 8, size - 8);
  try {
    tagdeck::Mp3Info info;
    tagdeck::ReadMp3InfoFromBytes(start, length, info);
  } catch (const tagdeck::RuntimeError&) {
  }
  try {
    tagdeck::WavInfoRecord wav;
    tagdeck::ReadWavInfoFromBytes(start, length, wav);
  } catch (const tagdeck::RuntimeError&) {
  }
  return 0;
}
