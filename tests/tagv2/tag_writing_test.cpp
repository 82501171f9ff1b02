#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "support/temp_dir.h"
#include "tag_bytes.h"
#include "tagdeck/host_hooks.h"
#include "tagv2/clsTv2.h"
#include "tagv2/safe_replace.h"

namespace tagdeck::tagtest {
namespace {

using namespace std::string_literals;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

uint32_t modeOf(const std::string& path) { return static_cast<uint32_t>(fs::status(path).permissions()) & 07777; }

void setMode(const std::string& path, uint32_t mode) { fs::permissions(path, static_cast<fs::perms>(mode)); }

// A text frame as the engine writes one set to the text: encoding 0, text, NUL.
Bytes writtenText(const std::string& code, const std::string& text) { return frame(code, concat({textBody(text), {0}})); }

// Passes everything to the native file system and notes the names renames come from.
class RenameRecorder final : public platform::FileSystem {
 public:
  std::vector<std::string> renamedFrom;

  int open(const std::string& p, platform::OpenMode m, uint32_t perms) override { return n().open(p, m, perms); }
  std::size_t readAt(int fd, uint64_t o, std::span<uint8_t> out) override { return n().readAt(fd, o, out); }
  void writeAt(int fd, uint64_t o, std::span<const uint8_t> in) override { n().writeAt(fd, o, in); }
  uint64_t copyRange(int a, uint64_t ao, int b, uint64_t bo, uint64_t c) override { return n().copyRange(a, ao, b, bo, c); }
  uint64_t length(int fd) override { return n().length(fd); }
  void flush(int fd) override { n().flush(fd); }
  void close(int fd) override { n().close(fd); }
  platform::PathInfo query(const std::string& p) override { return n().query(p); }
  void setPermissions(const std::string& p, uint32_t perms) override { n().setPermissions(p, perms); }
  void remove(const std::string& p) override { n().remove(p); }
  void rename(const std::string& from, const std::string& to) override {
    renamedFrom.push_back(fs::path(from).filename());
    n().rename(from, to);
  }
  void flushFolder(const std::string& f) override { n().flushFolder(f); }
  std::string resolveLink(const std::string& p) override { return n().resolveLink(p); }

 private:
  static platform::FileSystem& n() { return platform::nativeFileSystem(); }
};

// A clock that starts at 14:23:05 and moves on one second at every reading, or stands still.
class TestClock {
 public:
  explicit TestClock(bool advancing) {
    previous_ = platform::installClock([this, advancing] {
      platform::TimeOfDay now{14, 23, 5 + seconds_};
      if (advancing) ++seconds_;
      return now;
    });
  }
  ~TestClock() { platform::installClock(previous_); }

 private:
  int seconds_ = 0;
  std::function<platform::TimeOfDay()> previous_;
};

struct PaddingCase {
  std::size_t titleLength;  // frame total = titleLength + 12
  Bytes frameSize;
  std::size_t pad;
  Bytes tagSize;
};

class Padding : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(Padding, BringsTheTagToAMultipleOf257) {
  const PaddingCase& c = GetParam();
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  clsTv2 engine;
  const std::string title(c.titleLength, 'x');
  engine.setframevalue(fidTitle, title);
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  EXPECT_TRUE(engine.hastag());
  Bytes expected = concat({bytesOf("RE3"), {3, 0, 0}, c.tagSize, bytesOf("TIT2"), c.frameSize, {0, 0},
                           textBody(title), {0}, zeros(c.pad), audioPart()});
  EXPECT_EQ(readFile(dir.file("song.mp3")), expected);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(
    Totals, Padding,
    ::testing::Values(PaddingCase{48, {0, 0, 0, 0x32}, 197, {0, 0, 2, 1}},      // 60 -> 257
                      PaddingCase{245, {0, 0, 1, 0x77}, 0, {0, 0, 2, 1}},       // 257 -> 257
                      PaddingCase{246, {0, 0, 1, 0x78}, 256, {0, 0, 4, 2}},     // 258 -> 514
                      PaddingCase{198, {0, 0, 1, 0x48}, 47, {0, 0, 2, 1}}));    // a 200-byte body

TEST(WriteTag, EmptyCollectionWritesTheHeaderAlone) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({{0x52, 0x45, 0x33, 0x03, 0, 0, 0, 0, 0, 0}, audioPart()}));
}

TEST(WriteTag, ReplacesTheOldTagAndKeepsExactlyWhatFollowedIt) {
  TempDir dir;
  // Old header flags 0x80 and an old frame that the new collection does not hold.
  writeFile(dir.file("song.mp3"), concat({tag(concat({writtenText("TIT2", "Old"), writtenText("TALB", "Album"), zeros(300)}), 3, 0x80), audioPart()}));
  clsTv2 engine;
  engine.setframevalue(fidArtist, "New");
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  Bytes body = writtenText("TPE1", "New");
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(257 - body.size())})), audioPart()}));
}

TEST(WriteTag, EmptyValuesAreWrittenInTheOrderOfTheCollection) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), {});
  clsTv2 engine;
  engine.setframevalue(fidComment, "");
  engine.setframevalue(fidUrl, "");
  engine.setframevalue(fidTitle, "");
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  Bytes body = concat({frame("COMM", zeros(6)), frame("WXXX", zeros(3)), frame("TIT2", zeros(2))});
  // Nothing followed the old file's tag: the new file is the tag alone.
  EXPECT_EQ(readFile(dir.file("song.mp3")), tag(concat({body, zeros(257 - body.size())})));
}

TEST(WriteTag, CarriesUnmodelledFramesOverAfterTheModelsFrames) {
  TempDir dir;
  Bytes picture = frame("APIC", concat({{0}, bytesOf("image/png"), {0, 3, 0}, Bytes(400, 0x89)}), {0x00, 0x01});
  Bytes band = frame("TPE2", textBody("Band"));
  Bytes unreached = frame("PRIV", bytesOf("after the stop"));
  writeFile(dir.file("song.mp3"),
            concat({tag(concat({writtenText("TIT2", "Old"), picture, band, frameHeader("TALB", coded(0)), unreached, zeros(30)})), audioPart()}));
  clsTv2 engine;
  engine.readtag(dir.file("song.mp3"));
  engine.setframevalue(fidTitle, "New");
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  Bytes body = concat({writtenText("TIT2", "New"), picture, band});
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(514 - body.size())})), audioPart()}));

  clsTv2 again;
  again.readtag(dir.file("song.mp3"));
  EXPECT_EQ(again.getframevalue(fidTitle), "New");
}

TEST(WriteTag, CarriedFramesKeepTheirOwnSizeBytes) {
  TempDir dir;
  // Size bytes with bit 7 set read as 128 and 256; they are carried as stored, not re-coded.
  Bytes picture = concat({frameHeader("APIC", {0x00, 0x00, 0x00, 0x80}, {0x20, 0x40}), Bytes(128, 0x89)});
  Bytes privateData = concat({frameHeader("PRIV", {0x00, 0x00, 0x01, 0x80}), Bytes(256, 0x11)});
  writeFile(dir.file("song.mp3"), concat({tag(concat({picture, privateData})), audioPart()}));
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  Bytes body = concat({picture, privateData});
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(514 - body.size())})), audioPart()}));
}

TEST(WriteTag, CarriesNothingPastAFrameReadingWouldRefuse) {
  TempDir dir;
  Bytes picture = frame("APIC", Bytes(40, 1));
  writeFile(dir.file("song.mp3"),
            concat({tag(concat({picture, frame("COMM", {0, 'e', 'n'}), frame("PRIV", bytesOf("unreached"))})), audioPart()}));
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({picture, zeros(257 - picture.size())})), audioPart()}));
}

TEST(WriteTag, TwelveValuesReadBackAfterAWrite) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  clsTv2 writer;
  for (int32_t id = 1; id <= 12; ++id) writer.setframevalue(static_cast<eFrameId>(id), "value " + std::to_string(id * 1000));
  writer.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(writer.IError, 0);
  clsTv2 reader;
  reader.readtag(dir.file("song.mp3"));
  EXPECT_TRUE(reader.hastag());
  for (int32_t id = 1; id <= 12; ++id) {
    EXPECT_EQ(reader.getframevalue(static_cast<eFrameId>(id)), "value " + std::to_string(id * 1000)) << id;
  }
}

TEST(WriteTag, CarriesNothingFromATagOfAnotherVersion) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(frame("APIC", Bytes(20, 7)), 2), audioPart()}));
  clsTv2 engine;
  engine.setframevalue(fidTitle, "t");
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  Bytes body = writtenText("TIT2", "t");
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tag(concat({body, zeros(257 - body.size())})), audioPart()}));
}

TEST(WriteTag, FileWithoutTagKeepsAllOfItsBytes) {
  TempDir dir;
  Bytes old = concat({bytesOf("RE"), audioPart()});
  writeFile(dir.file("song.mp3"), old);
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tagHeader(0), old}));
}

struct RefusedFile {
  const char* name;
  Bytes content;
};

class RefusedOldTag : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedOldTag, FailsBeforeWritingAnything) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().content);
  clsTv2 engine;
  engine.setframevalue(fidTitle, "t");
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_FALSE(engine.hastag());
  clsTv2 stripper;
  stripper.removetag(dir.file("song.mp3"), false);
  EXPECT_EQ(stripper.IError, 10);
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().content);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedOldTag,
                         ::testing::Values(RefusedFile{"SizePastTheEnd", concat({tagHeader(5000), audioPart()})},
                                           RefusedFile{"OneBytePastTheEnd", concat({tagHeader(12), Bytes(11, 1)})},
                                           RefusedFile{"HeaderCutShort", bytesOf("RE3\x03")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteTag, TakenNewNameIsLeftAloneAndTheTimeNameUsed) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  writeFile(dir.file("song.mp3.new"), bytesOf("someone else's"));
  TestClock clock(false);
  RenameRecorder recorder;
  platform::ScopedFileSystem scoped(recorder);
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_EQ(recorder.renamedFrom, (std::vector<std::string>{"142305-song.mp3"}));
  EXPECT_EQ(readFile(dir.file("song.mp3.new")), bytesOf("someone else's"));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3", "song.mp3.new"}));
}

TEST(WriteTag, TakenTimeNameWaitsForTheClockToMoveOn) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  writeFile(dir.file("song.mp3.new"), bytesOf("a"));
  writeFile(dir.file("142305-song.mp3"), bytesOf("b"));
  TestClock clock(true);
  RenameRecorder recorder;
  platform::ScopedFileSystem scoped(recorder);
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_EQ(recorder.renamedFrom, (std::vector<std::string>{"142306-song.mp3"}));
  EXPECT_EQ(readFile(dir.file("142305-song.mp3")), bytesOf("b"));
}

TEST(WriteTag, StoppedClockWithEveryNameTakenFailsAndOverwritesNothing) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  writeFile(dir.file("song.mp3.new"), bytesOf("a"));
  fs::create_symlink(dir.file("elsewhere"), dir.file("142305-song.mp3"));  // a dangling link is taken too
  TestClock clock(false);
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
  EXPECT_FALSE(fs::exists(dir.file("elsewhere")));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"142305-song.mp3", "song.mp3", "song.mp3.new"}));
}

TEST(MakeTempName, NamesAFreePathInTheSameFolder) {
  TempDir dir;
  TestClock clock(false);
  EXPECT_EQ(MakeTempName(dir.file("song.mp3")), dir.file("song.mp3.new"));
  EXPECT_EQ(MakeTempName("song.mp3"), "song.mp3.new");
  writeFile(dir.file("song.mp3.new"), {});
  EXPECT_EQ(MakeTempName(dir.file("song.mp3")), dir.file("142305-song.mp3"));
}

TEST(WriteTag, SymbolicLinkRewritesItsTargetAndStaysALink) {
  TempDir dir;
  fs::create_directory(dir.path() / "real");
  writeFile(dir.file("real/song.mp3"), audioPart());
  fs::create_symlink("real/song.mp3", dir.file("link.mp3"));
  clsTv2 engine;
  engine.writetag(dir.file("link.mp3"), false);
  ASSERT_EQ(engine.IError, 0);
  EXPECT_TRUE(fs::is_symlink(dir.file("link.mp3")));
  EXPECT_EQ(fs::read_symlink(dir.file("link.mp3")), "real/song.mp3");
  EXPECT_EQ(readFile(dir.file("real/song.mp3")), concat({tagHeader(0), audioPart()}));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.mp3", "real"}));
}

TEST(WriteTag, PermissionBitsAreKept) {
  for (uint32_t mode : {0600u, 0666u, 0640u, 0755u}) {
    TempDir dir;
    writeFile(dir.file("song.mp3"), audioPart());
    setMode(dir.file("song.mp3"), mode);
    clsTv2 engine;
    engine.writetag(dir.file("song.mp3"), false);
    ASSERT_EQ(engine.IError, 0);
    EXPECT_EQ(modeOf(dir.file("song.mp3")), mode) << std::oct << mode;
  }
}

TEST(WriteTag, ReadOnlyFileIsLeftAloneUnlessToldToIgnoreIt) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  setMode(dir.file("song.mp3"), 0444);
  clsTv2 engine;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_EQ(modeOf(dir.file("song.mp3")), 0444u);
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());

  clsTv2 ignoring;
  ignoring.writetag(dir.file("song.mp3"), true);
  EXPECT_EQ(ignoring.IError, 0);
  EXPECT_EQ(modeOf(dir.file("song.mp3")), 0644u);
  EXPECT_EQ(readFile(dir.file("song.mp3")), concat({tagHeader(0), audioPart()}));
}

TEST(WriteTag, MissingPathFailsAndCreatesNothing) {
  TempDir dir;
  clsTv2 engine;
  engine.writetag(dir.file("missing.mp3"), true);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_TRUE(dir.entries().empty());
  fs::create_symlink(dir.file("nowhere.mp3"), dir.file("dangling.mp3"));
  engine.writetag(dir.file("dangling.mp3"), true);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"dangling.mp3"}));
}

TEST(WriteTag, SuccessKeepsIErrorAsItWas) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  clsTv2 engine;
  engine.IError = 3;
  engine.writetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 3);
  EXPECT_TRUE(engine.hastag());
}

class HostRecorder {
 public:
  std::vector<std::string> calls;
  HostRecorder() {
    previous_ = installHostHooks({[this](MousePointer p) { calls.push_back("pointer " + std::to_string(p)); },
                                  [this] { calls.push_back("doEvents"); }});
  }
  ~HostRecorder() { installHostHooks(previous_); }

 private:
  HostHooks previous_;
};

TEST(WriteTag, ShowsTheBusyPointerAndYieldsOnceOnBothPaths) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), audioPart());
  const std::vector<std::string> expected{"pointer 11", "doEvents", "pointer 0"};
  {
    HostRecorder host;
    clsTv2 engine;
    engine.writetag(dir.file("song.mp3"), false);
    EXPECT_EQ(host.calls, expected);
  }
  {
    HostRecorder host;
    clsTv2 engine;
    engine.writetag(dir.file("missing.mp3"), false);
    EXPECT_EQ(engine.IError, 10);
    EXPECT_EQ(host.calls, expected);
  }
  {
    HostRecorder host;
    clsTv2 engine;
    engine.removetag(dir.file("song.mp3"), false);
    EXPECT_TRUE(host.calls.empty());
  }
}

}  // namespace
}  // namespace tagdeck::tagtest
