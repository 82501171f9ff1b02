// The MPEG and WAV analyses on files that stay in the page cache.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/mod1.h"

namespace {

using Bytes = std::vector<uint8_t>;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tagdeck-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the files");
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::string write(const std::string& name, const Bytes& bytes) const {
    std::string file = (path_ / name).string();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path path_;
};

const BenchFolder& folder() {
  static BenchFolder instance;
  return instance;
}

Bytes mp3Bytes(std::size_t headerOffset, bool xing) {
  Bytes bytes(1 << 20, 0);
  const uint8_t header[] = {255, 251, 144, 100};
  std::copy(std::begin(header), std::end(header), bytes.begin() + static_cast<std::ptrdiff_t>(headerOffset));
  if (xing) {
    const std::string tag = "Xing";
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

void ReadMp3InfoOnFile(benchmark::State& state, const std::string& path) {
  tagdeck::Mp3Info info;
  for (auto _ : state) {
    tagdeck::ReadMp3Info(path, info);
    benchmark::DoNotOptimize(info);
  }
}

void BM_ReadMp3Info_ConstantRate(benchmark::State& state) {
  static const std::string path = folder().write("cbr.mp3", mp3Bytes(0, false));
  ReadMp3InfoOnFile(state, path);
}
BENCHMARK(BM_ReadMp3Info_ConstantRate);

void BM_ReadMp3Info_Xing(benchmark::State& state) {
  static const std::string path = folder().write("vbr.mp3", mp3Bytes(0, true));
  ReadMp3InfoOnFile(state, path);
}
BENCHMARK(BM_ReadMp3Info_Xing);

// The whole 4096-byte window is searched before the header is found.
void BM_ReadMp3Info_HeaderAtEndOfWindow(benchmark::State& state) {
  static const std::string path = folder().write("late.mp3", mp3Bytes(4091, false));
  ReadMp3InfoOnFile(state, path);
}
BENCHMARK(BM_ReadMp3Info_HeaderAtEndOfWindow);

void BM_ReadMp3InfoFromBytes_HeaderAtEndOfWindow(benchmark::State& state) {
  const Bytes bytes = mp3Bytes(4091, false);
  tagdeck::Mp3Info info;
  for (auto _ : state) {
    tagdeck::ReadMp3InfoFromBytes(std::span<const uint8_t>(bytes).first(4096), bytes.size(), info);
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_ReadMp3InfoFromBytes_HeaderAtEndOfWindow);

void BM_ReadWavInfo(benchmark::State& state) {
  static const std::string path = folder().write("tone.wav", wavBytes());
  for (auto _ : state) {
    benchmark::DoNotOptimize(tagdeck::ReadWavInfo(path));
  }
}
BENCHMARK(BM_ReadWavInfo);

}  // namespace

BENCHMARK_MAIN();
