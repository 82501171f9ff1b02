#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tag_bytes.h"
#include "tagv2/clsTv2.h"

namespace tagdeck::tagtest {
namespace {

using testing::TempDir;
using testing::writeFile;

struct ReadCase {
  const char* name;
  Bytes file;
  bool hastag;
  std::vector<std::string> codes;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

const Bytes kTitle = frame("TIT2", textBody("Title"));
const Bytes kArtist = frame("TPE1", textBody("Artist"));

std::vector<ReadCase> ReadCases() {
  return {
      {"NoTagIdentifier", concat({bytesOf("ID3"), {3, 0, 0}, coded(16), kTitle}), false, {}},
      {"ShorterThanTheIdentifier", bytesOf("RE"), false, {}},
      {"EmptyFile", {}, false, {}},
      {"IdentifierInLowerCase", concat({bytesOf("re3"), {3, 0, 0}, coded(16), kTitle}), false, {}},
      {"VersionTwoIsNotParsed", tag(kTitle, 2), false, {}},
      {"VersionFourIsNotParsed", tag(kTitle, 4), false, {}},
      {"SizeZero", concat({tagHeader(0), kTitle}), true, {}},
      {"UnmodelledFramePassedOver",
       tag(concat({kTitle, frame("TPE2", textBody("Band")), frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("c")})), zeros(40)})),
       true,
       {"TIT2", "COMM"}},
      {"UnsupportedCodesPassedOver",
       tag(concat({frame("APIC", Bytes(300, 0x7E)), frame("TXXX", textBody("x")), frame("WOAR", bytesOf("u")), kArtist})),
       true,
       {"TPE1"}},
      {"TwoCommentsBothKept",
       tag(concat({frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("a")})), frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("b")}))})),
       true,
       {"COMM", "COMM"}},
      {"PaddingEndsTheWalk", tag(concat({kTitle, zeros(10), kArtist})), true, {"TIT2"}},
      {"NulInsideTheCodeEndsTheWalk", tag(concat({kTitle, frame(std::string("TP\0E", 4), textBody("x")), kArtist})), true, {"TIT2"}},
      {"FrameOfSizeZeroEndsTheWalk", tag(concat({kTitle, frameHeader("TALB", coded(0)), kArtist})), true, {"TIT2"}},
      {"BodyPastTheTagEndEndsTheWalk", tag(concat({kTitle, frameHeader("TALB", coded(50)), textBody("short")})), true, {"TIT2"}},
      {"FewerThanTenBytesLeftAreNotLookedAt", tag(concat({kTitle, bytesOf("TPE1\x7F\x7F\x7F\x7F\x01")})), true, {"TIT2"}},
      {"ExtendedHeaderFlagYieldsNoFrames", tag(concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, kTitle}), 3, 0x40), true, {}},
      {"LowerCaseCodePassedOver", tag(concat({frame("tit2", textBody("x")), kArtist})), true, {"TPE1"}},
      {"CodeWithTrailingSpacePassedOver", tag(concat({frame("TIT ", textBody("x")), kArtist})), true, {"TPE1"}},
      {"RefusedBodyEndsTheWalk", tag(concat({kTitle, frame("COMM", {0, 'e', 'n'}), kArtist})), true, {"TIT2"}},
      {"TagSizeBeyondTheFileReadsAsZeros", concat({tagHeader(5000), kTitle, kArtist}), true, {"TIT2", "TPE1"}},
      {"HeaderFlagsAndFrameFlagsDoNotMatter", tag(concat({frame("TIT2", textBody("x"), {0xFF, 0xFF}), kArtist}), 3, 0x80), true, {"TIT2", "TPE1"}},
  };
}

class TagWalk : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TagWalk, KeepsTheModelledFramesItReaches) {
  TempDir dir;
  const ReadCase& c = GetParam();
  writeFile(dir.file("song.mp3"), concat({c.file, audioPart()}));
  clsTv2 engine;
  engine.readtag(dir.file("song.mp3"));
  EXPECT_EQ(engine.hastag(), c.hastag);
  EXPECT_EQ(codesOf(engine), c.codes);
  EXPECT_EQ(engine.IError, 0);
}

INSTANTIATE_TEST_SUITE_P(Files, TagWalk, ::testing::ValuesIn(ReadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadTag, FrameBodiesArriveWhole) {
  TempDir dir;
  Bytes comment = concat({{0}, bytesOf("eng"), bytesOf("d"), {0}, bytesOf("text")});
  writeFile(dir.file("a.mp3"), tag(concat({frame("TIT2", textBody("Title"), {0x40, 0x80}), frame("COMM", comment), zeros(20)})));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  auto frames = framesOf(engine);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], std::make_pair(std::string("TIT2"), std::string("Title")));
  EXPECT_EQ(frames[1], std::make_pair(std::string("COMM"), std::string("text")));
  ByteArray flags;
  engine.frames().item(1)->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0x40, 0x80}));
  EXPECT_EQ(bodyOf(engine.frames().item(2)), comment);
}

TEST(ReadTag, SizeBytesUseTheSevenBitCoding) {
  TempDir dir;
  Bytes body = textBody(std::string(199, 'x'));
  Bytes header = frameHeader("TIT2", {0x00, 0x00, 0x01, 0x48});
  writeFile(dir.file("a.mp3"), tag(concat({header, body})));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  ASSERT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(engine.frames().item(1)->framesize(), 200);
}

TEST(ReadTag, BodyRunningPastTheFileEndIsZeroFilled) {
  TempDir dir;
  // The tag declares 100 bytes and the frame 20, but the file ends 5 bytes into the body.
  writeFile(dir.file("a.mp3"), concat({tagHeader(100), frameHeader("TIT2", coded(20)), textBody("abcd")}));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  ASSERT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(engine.frames().item(1)->data(), "abcd" + std::string(15, '\0'));
}

TEST(ReadTag, ReadingTwiceGivesTheSameFrames) {
  TempDir dir;
  writeFile(dir.file("a.mp3"), tag(concat({kTitle, kArtist})));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  engine.readtag(dir.file("a.mp3"));
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TIT2", "TPE1"}));
}

TEST(ReadTag, AnotherFileReplacesTheFrames) {
  TempDir dir;
  writeFile(dir.file("a.mp3"), tag(kTitle));
  writeFile(dir.file("b.mp3"), bytesOf("no tag here"));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  engine.readtag(dir.file("b.mp3"));
  EXPECT_FALSE(engine.hastag());
  EXPECT_EQ(engine.frames().count(), 0);
}

TEST(ReadTag, MissingPathCreatesNothingAndKeepsTheLastAnswer) {
  TempDir dir;
  clsTv2 fresh;
  fresh.readtag(dir.file("missing.mp3"));
  EXPECT_FALSE(fresh.hastag());
  EXPECT_TRUE(dir.entries().empty());

  writeFile(dir.file("a.mp3"), tag(kTitle));
  clsTv2 engine;
  engine.readtag(dir.file("a.mp3"));
  engine.readtag(dir.file("missing.mp3"));
  EXPECT_TRUE(engine.hastag());  // the file could not be opened: hastag keeps its value
  EXPECT_EQ(engine.frames().count(), 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.mp3"}));
}

}  // namespace
}  // namespace tagdeck::tagtest
