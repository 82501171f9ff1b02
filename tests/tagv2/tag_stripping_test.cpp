/*
 * Runs TagEngine::strip on real files and checks the file afterwards holds only what followed the
 * tag, that nothing else is left in the directory, and how the engine's frames change. strip
 * returns an optional RuntimeError: succeeded() stands for success and a held value for failure.
 * The frames are loaded with engine.read from bytes in memory, so loading is independent of the
 * file that strip rewrites.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine_contents.h"
#include "support/byte_builders.h"
#include "tagv2/tag_engine.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;
namespace fs = std::filesystem;

// stripped is the exact content the file must hold afterwards.
struct StripCase {
  const char* name;
  Bytes file;
  Bytes stripped;
};

const Bytes kTitle = frame("TIT2", textBody("Title"));

class Strip : public ::testing::TestWithParam<StripCase> {};

// The single directory entry shows no temporary or backup file is left beside the result.
TEST_P(Strip, LeavesWhatFollowedTheTag) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().file);
  TagEngine engine;
  EXPECT_TRUE(succeeded(engine.strip(dir.file("song.mp3"), false)));
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().stripped);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

// In SizeBytesWithBitSevenSet the size bytes 0,0,0,0x80 are followed by 128 zeros, and the
// expectation removes 138 bytes, so that size byte counts as 128. A file that starts with another
// marker is left unchanged, and an empty file stays empty.
INSTANTIATE_TEST_SUITE_P(
    Files, Strip,
    ::testing::Values(StripCase{"VersionThreeOfSize257", concat({tag(concat({kTitle, zeros(257 - kTitle.size())})), audioPart()}), audioPart()},
                      StripCase{"VersionTwo", concat({tag(kTitle, 2), audioPart()}), audioPart()},
                      StripCase{"VersionFour", concat({tag(kTitle, 4), audioPart()}), audioPart()},
                      StripCase{"SizeBytesWithBitSevenSet", concat({bytesOf("RE3"), {3, 0, 0, 0, 0, 0, 0x80}, zeros(128), audioPart()}), audioPart()},
                      StripCase{"NothingAfterTheTag", tag(kTitle), {}},
                      StripCase{"NoTag", concat({bytesOf("XYZ"), audioPart()}), concat({bytesOf("XYZ"), audioPart()})},
                      StripCase{"EmptyFile", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripTag, SuccessEmptiesTheFrames) {
  TempDir dir;
  const Bytes file = concat({tag(kTitle), audioPart()});
  writeFile(dir.file("song.mp3"), file);
  TagEngine engine;
  engine.read(file);
  ASSERT_TRUE(engine.hasTag());
  EXPECT_TRUE(succeeded(engine.strip(dir.file("song.mp3"), false)));
  EXPECT_FALSE(engine.hasTag());
  EXPECT_EQ(engine.frames().count(), 0);
}

// A file without a tag returns success, yet the frames read earlier from other bytes stay loaded
// and hasTag stays true.
TEST(StripTag, NoTagChangesNoStateAndIsNoFailure) {
  TempDir dir;
  writeFile(dir.file("plain.mp3"), audioPart());
  TagEngine engine;
  engine.read(tag(kTitle));
  EXPECT_TRUE(succeeded(engine.strip(dir.file("plain.mp3"), false)));
  EXPECT_TRUE(engine.hasTag());
  EXPECT_EQ(engine.frames().count(), 1);
}

// The header declares 9999 bytes but only audioPart follows, so strip must fail and keep both the
// file bytes and the frames read earlier.
TEST(StripTag, FailureKeepsTheFileAndTheFrames) {
  TempDir dir;
  const Bytes content = concat({tagHeader(9999), audioPart()});
  TagEngine engine;
  engine.read(tag(kTitle));
  writeFile(dir.file("song.mp3"), content);
  EXPECT_TRUE(engine.strip(dir.file("song.mp3"), false).has_value());
  EXPECT_TRUE(engine.hasTag());
  EXPECT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(readFile(dir.file("song.mp3")), content);
}

TEST(StripTag, ReadOnlyFileIsLeftAloneUnlessToldToIgnoreIt) {
  TempDir dir;
  const Bytes content = concat({tag(kTitle), audioPart()});
  writeFile(dir.file("song.mp3"), content);
  fs::permissions(dir.file("song.mp3"), static_cast<fs::perms>(0444));
  TagEngine engine;
  EXPECT_TRUE(engine.strip(dir.file("song.mp3"), false).has_value());
  EXPECT_EQ(readFile(dir.file("song.mp3")), content);
  EXPECT_EQ(fs::status(dir.file("song.mp3")).permissions(), static_cast<fs::perms>(0444));

  TagEngine ignoring;
  // With the ignore flag true the strip succeeds, and the file ends with mode 0644 rather than
  // 0444.
  EXPECT_TRUE(succeeded(ignoring.strip(dir.file("song.mp3"), true)));
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
  EXPECT_EQ(fs::status(dir.file("song.mp3")).permissions(), static_cast<fs::perms>(0644));
}

// Stripping through the link rewrites the target and leaves the link as a link, not a regular
// file.
TEST(StripTag, SymbolicLinkStripsItsTargetAndStaysALink) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(kTitle), audioPart()}));
  fs::create_symlink(dir.file("song.mp3"), dir.file("link.mp3"));
  TagEngine engine;
  EXPECT_TRUE(succeeded(engine.strip(dir.file("link.mp3"), false)));
  EXPECT_TRUE(fs::is_symlink(dir.file("link.mp3")));
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
}

TEST(StripTag, MissingPathFailsAndCreatesNothing) {
  TempDir dir;
  TagEngine engine;
  // A missing path is a failure even with the ignore flag true, and no file is created.
  EXPECT_TRUE(engine.strip(dir.file("missing.mp3"), true).has_value());
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tagdeck::tagv2
