#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "audio/mpeg_header.h"
#include "control/file_snapshot.h"
#include "support/byte_builders.h"
#include "support/errors.h"
#include "support/forwarding_file_system.h"
#include "support/temp_dir.h"
#include "tagdeck/error.h"

namespace tagdeck::control {
namespace {

using namespace testing;

TEST(Mp3Snapshot, TheEndIsTheLast128BytesOfAFileThatHasThem) {
  TempDir dir;
  const Bytes record = concat({bytesOf("TAG"), Bytes(125, 'x')});
  struct Case {
    const char* name;
    Bytes file;
    Bytes end;
  };
  const Case cases[] = {
      {"short.mp3", Bytes(record.begin() + 1, record.end()), {}},
      {"record.mp3", record, record},
      {"song.mp3", concat({mp3Audio(300), record}), record},
      {"long.mp3", concat({mp3Audio(10000), record}), record},  // the end lies past the first bytes read
  };
  for (const auto& c : cases) {
    writeFile(dir.file(c.name), c.file);
    const FileSnapshot snapshot = readMp3Snapshot(dir.file(c.name));
    EXPECT_EQ(snapshot.end, c.end) << c.name;
    EXPECT_EQ(snapshot.length, c.file.size()) << c.name;
  }
  EXPECT_EQ(errorNumberOf([&] { readMp3Snapshot(dir.file("missing.mp3")); }), errFileNotFound);
}

TEST(Mp3Snapshot, TheStartHoldsTheTagAndTheSearchWindowFromWhereTheTagEnds) {
  TempDir dir;
  const Bytes longTag = tagV2({textFrame("TCOP", std::string(6000, 'c'))});
  const Bytes otherVersion = tag(Bytes(6000, 'c'), 2);
  const Bytes shortTag = tagV2({textFrame("TIT2", "Title")});
  const Bytes cutTag = tag(Bytes(audio::kMpegSearchWindow - 10 - 20, 0));  // 20 bytes of audio in the first read
  const std::size_t window = audio::kMpegSearchWindow;
  struct Case {
    const char* name;
    Bytes file;
    std::size_t startLength;
    uint64_t audioStart;
  };
  const Case cases[] = {
      {"short.mp3", mp3Audio(100), 100, 0},
      {"song.mp3", mp3Audio(10000), window, 0},
      // A frame header with all the analysis reads of it inside the first read settles the
      // search; one that the first read cuts does not.
      {"settled.mp3", concat({shortTag, mp3Audio(10000)}), window, shortTag.size()},
      {"cut.mp3", concat({cutTag, mp3Audio(10000)}), cutTag.size() + window, cutTag.size()},
      {"tagged.mp3", concat({longTag, mp3Audio(10000)}), longTag.size() + window, longTag.size()},
      {"short-after-tag.mp3", concat({longTag, mp3Audio(100)}), longTag.size() + 100, longTag.size()},
      {"version-2.mp3", concat({otherVersion, mp3Audio(10000)}), otherVersion.size() + window, otherVersion.size()},
      // A tag that claims more than the file holds: the search starts at 0 as if there were none.
      {"past-the-end.mp3", concat({tagHeader(20000), mp3Audio(10000)}), 10010, 0},
  };
  for (const auto& c : cases) {
    writeFile(dir.file(c.name), c.file);
    const FileSnapshot snapshot = readMp3Snapshot(dir.file(c.name));
    EXPECT_EQ(Bytes(snapshot.start.begin(), snapshot.start.end()), Bytes(c.file.begin(), c.file.begin() + static_cast<std::ptrdiff_t>(c.startLength)))
        << c.name;
    EXPECT_EQ(snapshot.audioStart, c.audioStart) << c.name;
  }
}

class ReadCounter final : public ForwardingFileSystem {
 public:
  int reads = 0;

 private:
  void before(const char* operation) override { reads += std::string_view(operation) == "read" ? 1 : 0; }
};

// A scan reads many WAV files: one read for a "fmt " chunk at byte 12, one more for each
// chunk before it, however long.
TEST(WavSnapshot, ReadsTheFirstBytesThenOneChunkHeaderAtATime) {
  TempDir dir;
  const Bytes format = riffChunk("fmt ", formatBody(2, 44100, 16));
  const Bytes junk = riffChunk("JUNK", Bytes(1 << 20, 0));
  const Bytes list = riffChunk("LIST", bytesOf("INFO"));
  const Bytes data = riffChunk("data", Bytes(1000, 0));
  const Bytes canonical = wavFile(1764044, 2, 44100, 16);
  struct Case {
    const char* name;
    Bytes file;
    int reads;
    uint64_t uncountedLength;
  };
  const Case cases[] = {
      {"canonical.wav", canonical, 1, 0},
      {"short.wav", Bytes(canonical.begin(), canonical.begin() + 30), 1, 0},
      {"junk.wav", riffFile({junk, format, data}), 2, junk.size()},
      {"junk-list.wav", riffFile({junk, list, format, data}), 3, junk.size() + list.size()},
  };
  for (const Case& c : cases) {
    writeFile(dir.file(c.name), c.file);
    ReadCounter counter;
    platform::ScopedFileSystem scoped(counter);
    const WavSnapshot snapshot = readWavSnapshot(dir.file(c.name));
    EXPECT_EQ(counter.reads, c.reads) << c.name;
    EXPECT_EQ(snapshot.length, c.file.size()) << c.name;
    EXPECT_EQ(snapshot.header.sampleRate, 44100u) << c.name;
    EXPECT_EQ(snapshot.header.uncountedLength, c.uncountedLength) << c.name;
  }
}

}  // namespace
}  // namespace tagdeck::control
