// The RE3v2 tag on large files: reading a tag's values, building a new tag over it, saving a
// file with a new tag, and (as a separate mode, one save per process) the peak memory of a
// save.
//
//   tagv2_bench                        Google Benchmark runs
//   tagv2_bench --peak-memory SIZE_MB  one save of a sparse file; prints the max RSS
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
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "control/save_file.h"
#include "tagv1/tag_v1.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"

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

// The twelve values of a save, all of this text.
std::array<tagdeck::tagv2::FrameValue, 12> twelveValues(std::string_view text) {
  std::array<tagdeck::tagv2::FrameValue, 12> values{};
  for (int32_t id = 1; id <= 12; ++id) values[static_cast<std::size_t>(id - 1)] = {static_cast<tagdeck::tagv2::FrameId>(id), std::string(text)};
  return values;
}

// A save writes only a file that changes: each one sets the values the last one did not.
constexpr std::array<std::string_view, 2> kTexts = {"A value for the frame", "Another value for it"};

tagdeck::control::SaveResult save(const std::string& path, std::string_view text) {
  const tagdeck::tagv1::TagV1Fields record = tagdeck::tagv1::makeTagV1Fields(text, text, text, "2024", text, 17);
  return tagdeck::control::saveFile(path, twelveValues(text), record, {});
}

// What a read hands the tag floor: the file's first bytes, the whole tag.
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
    const tagdeck::tagv2::TagValues values = tagdeck::tagv2::readTagValues(start);
    benchmark::DoNotOptimize(values.texts.data());
    if (values.texts.back().empty()) state.SkipWithError("the tag did not read back");
  }
  // Reading takes the tag only, not the audio after it.
  state.SetBytesProcessed(state.iterations() * tagBytes);
}
BENCHMARK(BM_ReadTag)->Unit(benchmark::kMicrosecond);

// The new tag over the old one, in memory: what a save does before it writes.
void BM_BuildTag(benchmark::State& state) {
  const Bytes oldTag = typicalTag();
  const auto values = twelveValues(kTexts[0]);
  for (auto _ : state) {
    const tagdeck::tagv2::BuiltTag built = tagdeck::tagv2::buildTag(oldTag, values, false);
    benchmark::DoNotOptimize(built.tag.length());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(oldTag.size()));
}
BENCHMARK(BM_BuildTag)->Unit(benchmark::kMicrosecond);

void BM_SaveTag(benchmark::State& state) {
  BenchFolder folder;
  const std::string path = folder.file("song.mp3");
  const uint64_t size = 100 * kMegabyte;
  makeFile(path, size, false);
  std::size_t saves = 0;
  for (auto _ : state) {
    if (save(path, kTexts[saves++ % kTexts.size()]).failure) state.SkipWithError("the save failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_SaveTag)->Unit(benchmark::kMillisecond)->UseRealTime();

long maxResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

int peakMemory(uint64_t megabytes) {
  BenchFolder folder;
  const std::string path = folder.file("song.mp3");
  makeFile(path, megabytes * kMegabyte, true);
  const long before = maxResidentKilobytes();
  const bool failed = save(path, kTexts[0]).failure.has_value();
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
