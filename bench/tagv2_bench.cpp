// The tag engine on large files: reading a tag, rewriting a file with a new tag, and (as a
// separate mode, one write per process) the peak memory of a rewrite.
//
//   tagv2_bench                        Google Benchmark runs
//   tagv2_bench --peak-memory SIZE_MB  one tag write on a sparse file; prints the max RSS
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tagv2/tag_engine.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t kMegabyte = 1000 * 1000;

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tagdeck-tagv2-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder for the files");
    path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

Bytes coded(uint32_t value) {
  return {static_cast<uint8_t>((value >> 21) & 0x7F), static_cast<uint8_t>((value >> 14) & 0x7F),
          static_cast<uint8_t>((value >> 7) & 0x7F), static_cast<uint8_t>(value & 0x7F)};
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes frame(const std::string& code, const Bytes& body) {
  Bytes out(code.begin(), code.end());
  append(out, coded(static_cast<uint32_t>(body.size())));
  append(out, {0, 0});
  append(out, body);
  return out;
}

// A tag as a tagger leaves it: the twelve modelled frames, a 64 kB picture, padding.
Bytes typicalTag() {
  Bytes body;
  for (const char* code : {"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "TCOM", "TOPE", "TCOP", "TENC"}) {
    append(body, frame(code, {0, 'S', 'o', 'm', 'e', ' ', 't', 'e', 'x', 't', 0}));
  }
  append(body, frame("COMM", {0, 'e', 'n', 'g', 0, 'A', ' ', 'c', 'o', 'm', 'm', 'e', 'n', 't', 0}));
  append(body, frame("WXXX", {0, 0, 'h', 't', 't', 'p', ':', '/', '/', 'x', 0}));
  append(body, frame("APIC", Bytes(64 * 1024, 0x5A)));
  body.resize(body.size() + 2048, 0);
  Bytes tag = {'R', 'E', '3', 3, 0, 0};
  append(tag, coded(static_cast<uint32_t>(body.size())));
  append(tag, body);
  return tag;
}

// The tag, then audio bytes up to size bytes; sparse leaves the audio as a hole.
void makeFile(const std::string& path, uint64_t size, bool sparse) {
  const Bytes tag = typicalTag();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(tag.data()), static_cast<std::streamsize>(tag.size()));
  if (!sparse) {
    Bytes chunk(1 << 20);
    for (std::size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 31 + 7);
    for (uint64_t written = tag.size(); written < size;) {
      auto n = static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), size - written));
      out.write(reinterpret_cast<const char*>(chunk.data()), n);
      written += static_cast<uint64_t>(n);
    }
  }
  out.close();
  if (sparse && ::truncate(path.c_str(), static_cast<off_t>(size)) != 0) throw std::runtime_error("cannot size " + path);
}

using tagdeck::tagv2::TagEngine;

void fillTwelveValues(TagEngine& engine) {
  for (int32_t id = 1; id <= 12; ++id) engine.setValue(static_cast<tagdeck::tagv2::FrameId>(id), "A value for the frame");
}

// What a read hands the engine: the file's first bytes, the whole tag.
Bytes fileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Bytes start(typicalTag().size());
  in.read(reinterpret_cast<char*>(start.data()), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<std::size_t>(in.gcount()));
  return start;
}

void BM_ReadTag(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.file("song.mp3");
  makeFile(path, 100 * kMegabyte, false);
  const auto tagBytes = static_cast<int64_t>(typicalTag().size());
  const Bytes start = fileStart(path);
  for (auto _ : state) {
    TagEngine engine;
    engine.read(start);
    benchmark::DoNotOptimize(engine.frames().count());
    if (engine.frames().count() != 12) state.SkipWithError("the tag did not read back");
  }
  // Reading takes the tag only, not the audio after it.
  state.SetBytesProcessed(state.iterations() * tagBytes);
}
BENCHMARK(BM_ReadTag)->Unit(benchmark::kMicrosecond);

void BM_WriteTag(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.file("song.mp3");
  const uint64_t size = 100 * kMegabyte;
  makeFile(path, size, false);
  TagEngine engine;
  engine.read(fileStart(path));
  fillTwelveValues(engine);
  for (auto _ : state) {
    if (engine.write(path, false)) state.SkipWithError("the write failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_WriteTag)->Unit(benchmark::kMillisecond)->UseRealTime();

long maxResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int peakMemory(uint64_t megabytes) {
  BenchFolder folder;
  const std::string path = folder.file("song.mp3");
  makeFile(path, megabytes * kMegabyte, true);
  TagEngine engine;
  engine.read(fileStart(path));
  fillTwelveValues(engine);
  const long before = maxResidentKilobytes();
  const bool failed = engine.write(path, false).has_value();
  const long after = maxResidentKilobytes();
  std::printf("file_mb=%llu failed=%d max_rss_before_kb=%ld max_rss_after_kb=%ld\n",
              static_cast<unsigned long long>(megabytes), failed ? 1 : 0, before, after);
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--peak-memory") return peakMemory(std::stoull(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
