/*
 * Runs clsTv2::removetag on real files in a temporary directory and checks three things: the file
 * afterwards holds only what followed the tag, no other entry is left in the directory, and IError
 * reports the result, 0 on success and 10 on each failure shown. The engine's own state is checked
 * too: a successful removal empties hastag and the frames, while a file without a tag or a failed
 * removal leaves what an earlier readtag loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tag_bytes.h"
#include "tagv2/clsTv2.h"

namespace tagdeck::tagtest {
namespace {

using testing::readFile;
using testing::TempDir;
using testing::writeFile;
namespace fs = std::filesystem;

// stripped is the exact content the file must hold afterwards.
struct StripCase {
  const char* name;
  Bytes file;
  Bytes stripped;
};

const Bytes kTitle = frame("TIT2", textBody("Title"));

class Strip : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strip, LeavesWhatFollowedTheTag) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().file);
  clsTv2 engine;
  // The false argument leaves a read-only file alone; the read-only test shows what true changes.
  engine.removetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().stripped);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

// VersionThreeOfSize257 pads the body to exactly 257 bytes. In SizeBytesWithBitSevenSet the size
// bytes are 0,0,0,0x80 with 128 zero bytes after them, and the expectation removes 10 + 128 bytes,
// so that last size byte counts as 128 rather than losing its top bit. A file beginning "ID3" is
// not taken as a tag and stays unchanged.
INSTANTIATE_TEST_SUITE_P(
    Files, Strip,
    ::testing::Values(StripCase{"VersionThreeOfSize257", concat({tag(concat({kTitle, zeros(257 - kTitle.size())})), audioPart()}), audioPart()},
                      StripCase{"VersionTwo", concat({tag(kTitle, 2), audioPart()}), audioPart()},
                      StripCase{"VersionFour", concat({tag(kTitle, 4), audioPart()}), audioPart()},
                      StripCase{"SizeBytesWithBitSevenSet", concat({bytesOf("RE3"), {3, 0, 0, 0, 0, 0, 0x80}, zeros(128), audioPart()}), audioPart()},
                      StripCase{"NothingAfterTheTag", tag(kTitle), {}},
                      StripCase{"NoTag", concat({bytesOf("ID3"), audioPart()}), concat({bytesOf("ID3"), audioPart()})},
                      StripCase{"EmptyFile", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoveTag, SuccessEmptiesTheCollection) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(kTitle), audioPart()}));
  clsTv2 engine;
  engine.readtag(dir.file("song.mp3"));
  ASSERT_TRUE(engine.hastag());
  engine.removetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_FALSE(engine.hastag());
  EXPECT_EQ(engine.frames().count(), 0);
}

TEST(RemoveTag, NoTagChangesNoState) {
  TempDir dir;
  writeFile(dir.file("tagged.mp3"), tag(kTitle));
  writeFile(dir.file("plain.mp3"), audioPart());
  clsTv2 engine;
  engine.readtag(dir.file("tagged.mp3"));
  // IError is set beforehand to a value removetag would not set, so the check can tell that it was
  // not touched at all.
  engine.IError = 4;
  engine.removetag(dir.file("plain.mp3"), false);
  EXPECT_EQ(engine.IError, 4);
  EXPECT_TRUE(engine.hastag());
  EXPECT_EQ(engine.frames().count(), 1);
}

// The frames come from a good file, and the file is then replaced by a header declaring 9999 bytes
// with only audioPart after it; removal of a tag running past the end must fail with 10 and change
// neither the file nor the loaded frames.
TEST(RemoveTag, FailureKeepsTheFileAndTheFrames) {
  TempDir dir;
  Bytes content = concat({tagHeader(9999), audioPart()});
  writeFile(dir.file("song.mp3"), tag(kTitle));
  clsTv2 engine;
  engine.readtag(dir.file("song.mp3"));
  writeFile(dir.file("song.mp3"), content);
  engine.removetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_TRUE(engine.hastag());
  EXPECT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(readFile(dir.file("song.mp3")), content);
}

TEST(RemoveTag, ReadOnlyFileIsLeftAloneUnlessToldToIgnoreIt) {
  TempDir dir;
  Bytes content = concat({tag(kTitle), audioPart()});
  writeFile(dir.file("song.mp3"), content);
  fs::permissions(dir.file("song.mp3"), static_cast<fs::perms>(0444));
  clsTv2 engine;
  engine.removetag(dir.file("song.mp3"), false);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_EQ(readFile(dir.file("song.mp3")), content);
  EXPECT_EQ(fs::status(dir.file("song.mp3")).permissions(), static_cast<fs::perms>(0444));

  clsTv2 ignoring;
  // With the ignore flag true the strip succeeds, and the file ends with mode 0644 rather than its
  // former 0444.
  ignoring.removetag(dir.file("song.mp3"), true);
  EXPECT_EQ(ignoring.IError, 0);
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
  EXPECT_EQ(fs::status(dir.file("song.mp3")).permissions(), static_cast<fs::perms>(0644));
}

TEST(RemoveTag, SymbolicLinkStripsItsTargetAndStaysALink) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(kTitle), audioPart()}));
  // The link points at song.mp3, so the target's bytes are checked while the link itself must
  // still be a link.
  fs::create_symlink(dir.file("song.mp3"), dir.file("link.mp3"));
  clsTv2 engine;
  engine.removetag(dir.file("link.mp3"), false);
  EXPECT_EQ(engine.IError, 0);
  EXPECT_TRUE(fs::is_symlink(dir.file("link.mp3")));
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
}

TEST(RemoveTag, MissingPathFailsAndCreatesNothing) {
  TempDir dir;
  clsTv2 engine;
  // Even with the ignore flag true, a missing path is a failure and no file is created.
  engine.removetag(dir.file("missing.mp3"), true);
  EXPECT_EQ(engine.IError, 10);
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tagdeck::tagtest
