// Feeds arbitrary bytes to the MPEG and WAV header analyses as the start of a file.
#include <cstdint>
#include <optional>
#include <span>

#include "audio/mpeg_header.h"
#include "audio/wav_header.h"
#include "tagdeck/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // The first eight bytes are the file length the analyses are told.
  uint64_t length = 0;
  for (int i = 0; i < 8; ++i) length = length << 8 | data[i];
  std::span<const uint8_t> start(data + 8, size - 8);
  try {
    if (std::optional<tagdeck::audio::MpegHeader> header = tagdeck::audio::findMpegHeader(start)) {
      tagdeck::audio::playLength(*header, start, length);
    }
  } catch (const tagdeck::RuntimeError&) {
  }
  try {
    // Only a RIFF file has its bit rate and length taken.
    const tagdeck::audio::WavHeader wav = tagdeck::audio::parseWavHeader(start);
    if (wav.riff) {
      tagdeck::audio::wavLengthSeconds(length, tagdeck::audio::wavBitrate(wav.sampleRate, wav.channels, wav.bits));
    }
  } catch (const tagdeck::RuntimeError&) {
  }
  return 0;
}
