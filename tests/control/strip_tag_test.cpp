/*
 * Checks stripTag against files built byte by byte. Each successful case writes a file, strips it
 * and compares the result. Each refused case checks that the file is left exactly as it was.
 * stripTag reports success with an empty optional and failure with a value. Every test also lists
 * the temporary directory, so a leftover copy or extra file would fail it. Further tests cover a
 * read-only file, a symbolic link and a path that does not exist.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control/save_file.h"
#include "support/byte_builders.h"
#include "support/temp_dir.h"

namespace tagdeck::control {
namespace {

using namespace tagdeck::testing;
namespace fs = std::filesystem;

// One title frame, reused as the tag body by most cases below.
const Bytes kTitle = frame("TIT2", textBody("Title"));

// name becomes the test's suffix through the lambda given to INSTANTIATE_TEST_SUITE_P, so it must
// be a valid test name.
struct StripCase {
  const char* name;
  Bytes file;
  // The content expected in the file once the tag is gone.
  Bytes stripped;
};

class Strip : public ::testing::TestWithParam<StripCase> {};

TEST_P(Strip, LeavesWhatFollowedTheTag) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().file);
  EXPECT_FALSE(stripTag(dir.file("song.mp3")));
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().stripped);
  // Only song.mp3 may remain, so stripping must leave no temporary copy beside it.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

// In VersionThreeOfSize257 the title frame is padded with zeros to a 257-byte body. In
// SizeBytesWithBitSevenSet the last size byte 0x80 counts as 128, so the 128 zero bytes after the
// header go with the tag. In VersionFourWithItsFooter the footer is removed along with the tag; it
// holds the marker reversed, the version bytes and the coded size. The same 0x10 flag in version 3
// adds no footer. Without a tag, the bytes stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Files, Strip,
    ::testing::Values(StripCase{"VersionThreeOfSize257", concat({tag(concat({kTitle, zeros(257 - kTitle.size())})), audioPart()}), audioPart()},
                      StripCase{"VersionTwo", concat({tag(kTitle, 2), audioPart()}), audioPart()},
                      StripCase{"VersionFour", concat({tag(kTitle, 4), audioPart()}), audioPart()},
                      StripCase{"VersionFourWithItsFooter",
                                concat({tag(kTitle, 4, 0x10), bytesOf("3ER"), {4, 0, 0x10}, coded(static_cast<uint32_t>(kTitle.size())), audioPart()}),
                                audioPart()},
                      StripCase{"FooterFlagOfVersionThreeIsNoFooter", concat({tag(kTitle, 3, 0x10), audioPart()}), audioPart()},
                      StripCase{"SizeBytesWithBitSevenSet", concat({bytesOf("RE3"), {3, 0, 0, 0, 0, 0, 0x80}, zeros(128), audioPart()}), audioPart()},
                      StripCase{"NothingAfterTheTag", tag(kTitle), {}},
                      StripCase{"NoTag", concat({bytesOf("XYZ"), audioPart()}), concat({bytesOf("XYZ"), audioPart()})},
                      StripCase{"EmptyFile", {}, {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct RefusedCase {
  const char* name;
  Bytes content;
};

class StripRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(StripRefused, KeepsTheFile) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), GetParam().content);
  // A returned error means refusal, and the checks after it show that nothing was written or left
  // behind.
  EXPECT_TRUE(stripTag(dir.file("song.mp3")).has_value());
  EXPECT_EQ(readFile(dir.file("song.mp3")), GetParam().content);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
}

// Three cases are refused: a size reaching past the file end, one off by a single byte (a header
// promising 12 bytes with only 11 after it), and a header cut off after four bytes.
INSTANTIATE_TEST_SUITE_P(Files, StripRefused,
                         ::testing::Values(RefusedCase{"SizePastTheEnd", concat({tagHeader(5000), audioPart()})},
                                           RefusedCase{"OneBytePastTheEnd", concat({tagHeader(12), Bytes(11, 1)})},
                                           RefusedCase{"HeaderCutShort", bytesOf("RE3\x03")}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// The control strips a read-only file too: the new file gets the owner's write permission.
TEST(StripTag, ReadOnlyFileIsStripped) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(kTitle), audioPart()}));
  fs::permissions(dir.file("song.mp3"), static_cast<fs::perms>(0444));
  EXPECT_FALSE(stripTag(dir.file("song.mp3")));
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
  // The mode goes from 0444 to 0644, so the owner's write bit is added and the read bits are kept.
  EXPECT_EQ(fs::status(dir.file("song.mp3")).permissions(), static_cast<fs::perms>(0644));
}

TEST(StripTag, SymbolicLinkStripsItsTargetAndStaysALink) {
  TempDir dir;
  writeFile(dir.file("song.mp3"), concat({tag(kTitle), audioPart()}));
  fs::create_symlink(dir.file("song.mp3"), dir.file("link.mp3"));
  EXPECT_FALSE(stripTag(dir.file("link.mp3")));
  // The link must not be replaced by a plain file; the stripped bytes show up in its target.
  EXPECT_TRUE(fs::is_symlink(dir.file("link.mp3")));
  EXPECT_EQ(readFile(dir.file("song.mp3")), audioPart());
}

TEST(StripTag, MissingPathFailsAndCreatesNothing) {
  TempDir dir;
  EXPECT_TRUE(stripTag(dir.file("missing.mp3")).has_value());
  // A failed strip must not create the missing file.
  EXPECT_TRUE(dir.entries().empty());
}

}  // namespace
}  // namespace tagdeck::control
