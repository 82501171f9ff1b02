// The MPEG and WAV analyses on the first bytes of a file, as the control hands them over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/mpeg_header.h"
#include "audio/wav_header.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace audio = tagdeck::audio;

// A 1 MiB file with a frame header at headerOffset.
Bytes mp3Bytes(std::size_t headerOffset, bool xing) {
  // 1 << 20 is 1,048,576 zero bytes, and this size is the file length that playLength later
  // receives.
  Bytes bytes(1 << 20, 0);
  const uint8_t header[] = {255, 251, 144, 100};
  std::copy(std::begin(header), std::end(header), bytes.begin() + static_cast<std::ptrdiff_t>(headerOffset));
  if (xing) {
    const std::string tag = "Xing";
    // The Xing case also writes bytes up to headerOffset + 47, so the offset must leave at least
    // 48 bytes before the end of the vector.
    std::copy(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(headerOffset + 36));
    bytes[headerOffset + 46] = 0x27;
    bytes[headerOffset + 47] = 0x10;
  }
  return bytes;
}

Bytes wavBytes() {
  Bytes bytes(1'764'044, 0);
  const uint8_t header[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0,
                            0,   0,   0,   0,   2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  return bytes;
}

void analyseMp3(benchmark::State& state, const Bytes& file) {
  // The window is cut once, outside the timed loop, so only the search and the length calculation
  // are measured; first() requires the file to be at least kMpegSearchWindow bytes long.
  const std::span<const uint8_t> start = std::span<const uint8_t>(file).first(audio::kMpegSearchWindow);
  for (auto _ : state) {
    std::optional<audio::MpegHeader> header = audio::findMpegHeader(start);
    benchmark::DoNotOptimize(header);
    if (header) {
      // playLength gets the whole file's size even though only the window's bytes were searched.
      audio::PlayLength length = audio::playLength(*header, start, file.size());
      benchmark::DoNotOptimize(length);
    }
  }
}

// The 1 MiB file is built before analyseMp3 enters the timed loop, so building it is not timed.
void BM_MpegAnalysis_ConstantRate(benchmark::State& state) { analyseMp3(state, mp3Bytes(0, false)); }
BENCHMARK(BM_MpegAnalysis_ConstantRate);

void BM_MpegAnalysis_Xing(benchmark::State& state) { analyseMp3(state, mp3Bytes(0, true)); }
BENCHMARK(BM_MpegAnalysis_Xing);

// The whole 4096-byte window is searched before the header is found.
void BM_MpegAnalysis_HeaderAtEndOfWindow(benchmark::State& state) { analyseMp3(state, mp3Bytes(4091, false)); }
BENCHMARK(BM_MpegAnalysis_HeaderAtEndOfWindow);

void BM_WavAnalysis(benchmark::State& state) {
  const Bytes file = wavBytes();
  // This span requires the file to be at least kWavHeaderLength bytes long.
  const std::span<const uint8_t> start = std::span<const uint8_t>(file).first(audio::kWavHeaderLength);
  for (auto _ : state) {
    const audio::WavHeader header = audio::parseWavHeader(start);
    benchmark::DoNotOptimize(header);
    const int32_t bitrate = audio::wavBitrate(header.sampleRate, header.channels, header.bits);
    // The length is computed from the full file size and the bitrate taken from the parsed header.
    benchmark::DoNotOptimize(audio::wavLengthSeconds(file.size(), bitrate));
  }
}
BENCHMARK(BM_WavAnalysis);

}  // namespace

BENCHMARK_MAIN();
