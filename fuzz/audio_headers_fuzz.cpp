// Feeds arbitrary bytes to the MPEG and WAV header analyses as the start of a file.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
    // The bytes are the file's start; the chunk walk reads on past them, zeros to the length.
    const auto readMore = [start](uint64_t offset, std::size_t count) {
      std::vector<uint8_t> bytes(count, 0);
      if (offset < start.size()) {
        const std::span<const uint8_t> held = start.subspan(static_cast<std::size_t>(offset));
        std::copy_n(held.begin(), std::min(count, held.size()), bytes.begin());
      }
      return bytes;
    };
    const tagdeck::audio::WavHeader wav = tagdeck::audio::parseWavHeader(
        start.first(std::min(start.size(), tagdeck::audio::kWavHeaderLength)), length, readMore);
    // Only a RIFF file with a "fmt " chunk has its bit rate and length taken.
    if (wav.riff && !wav.formatMissing) {
      const int32_t bitrate = tagdeck::audio::wavBitrate(wav.sampleRate, wav.channels, wav.bits);
      tagdeck::audio::wavLengthSeconds(length - std::min(wav.uncountedLength, length), bitrate);
    }
  } catch (const tagdeck::RuntimeError&) {
  }
  return 0;
}
