#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine_contents.h"
#include "support/byte_builders.h"
#include "tagv2/tag_engine.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

struct ReadCase {
  const char* name;
  Bytes file;
  bool hasTag;
  std::vector<std::string> codes;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

const Bytes kTitle = frame("TIT2", textBody("Title"));
const Bytes kArtist = frame("TPE1", textBody("Artist"));

std::vector<ReadCase> readCases() {
  return {
      {"NoTagIdentifier", concat({bytesOf("XYZ"), {3, 0, 0}, coded(16), kTitle}), false, {}},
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
      {"OfTwoCommentsTheFirstKept",
       tag(concat({frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("a")})), frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("b")}))})),
       true,
       {"COMM"}},
      {"PaddingEndsTheWalk", tag(concat({kTitle, zeros(10), kArtist})), true, {"TIT2"}},
      {"NulInsideTheCodeEndsTheWalk", tag(concat({kTitle, frame(std::string("TP\0E", 4), textBody("x")), kArtist})), true, {"TIT2"}},
      {"FrameOfSizeZeroEndsTheWalk", tag(concat({kTitle, frameHeader("TALB", coded(0)), kArtist})), true, {"TIT2"}},
      {"BodyPastTheTagEndEndsTheWalk", tag(concat({kTitle, frameHeader("TALB", coded(50)), textBody("short")})), true, {"TIT2"}},
      {"FewerThanTenBytesLeftAreNotLookedAt", tag(concat({kTitle, bytesOf("TPE1\x7F\x7F\x7F\x7F\x01")})), true, {"TIT2"}},
      {"ExtendedHeaderFlagYieldsNoFrames", tag(concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, kTitle}), 3, 0x40), true, {}},
      {"LowerCaseCodePassedOver", tag(concat({frame("tit2", textBody("x")), kArtist})), true, {"TPE1"}},
      {"CodeWithTrailingSpacePassedOver", tag(concat({frame("TIT ", textBody("x")), kArtist})), true, {"TPE1"}},
      {"RefusedBodyEndsTheWalk", tag(concat({kTitle, frame("COMM", {0, 'e', 'n'}), kArtist})), true, {"TIT2"}},
      {"RefusedLaterFrameOfACodeEndsTheWalk",
       tag(concat({frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("a")})), frame("COMM", {0, 'e', 'n'}), kArtist})),
       true,
       {"COMM"}},
      {"TagSizeBeyondTheFileReadsAsZeros", concat({tagHeader(5000), kTitle, kArtist}), true, {"TIT2", "TPE1"}},
      {"HeaderFlagsAndFrameFlagsDoNotMatter", tag(concat({frame("TIT2", textBody("x"), {0xFF, 0xFF}), kArtist}), 3, 0x80), true, {"TIT2", "TPE1"}},
  };
}

class TagWalk : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TagWalk, KeepsTheModelledFramesItReaches) {
  const ReadCase& c = GetParam();
  TagEngine engine;
  EXPECT_NO_THROW(engine.read(concat({c.file, audioPart()})));
  EXPECT_EQ(engine.hasTag(), c.hasTag);
  EXPECT_EQ(codesOf(engine), c.codes);
}

// A caller reads only the tag's length from the file; that gives the same frames.
TEST_P(TagWalk, NeedsNoMoreThanTheTagLength) {
  const Bytes file = concat({GetParam().file, audioPart()});
  const std::size_t length = std::min(tagLength(file), file.size());
  TagEngine engine;
  engine.read(std::span(file).first(length));
  EXPECT_EQ(engine.hasTag(), GetParam().hasTag);
  EXPECT_EQ(codesOf(engine), GetParam().codes);
}

// The report's reader keeps no frames, yet shows what the model shows.
TEST_P(TagWalk, ReportShowsWhatTheModelShows) {
  const Bytes file = concat({GetParam().file, audioPart()});
  TagEngine engine;
  engine.read(file);
  const TagValues reported = readTagValues(file);
  EXPECT_EQ(reported.hasTag, engine.hasTag());
  EXPECT_EQ(reported.texts, engine.values());
}

INSTANTIATE_TEST_SUITE_P(Files, TagWalk, ::testing::ValuesIn(readCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct LengthCase {
  const char* name;
  Bytes fileStart;
  std::size_t length;
};

class TagLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(TagLength, CountsTheHeaderAndTheDeclaredBodyOfAReadableTag) {
  EXPECT_EQ(tagLength(GetParam().fileStart), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TagLength,
    ::testing::Values(LengthCase{"Tag", concat({tagHeader(300), kTitle}), 310},
                      LengthCase{"HeaderAlone", tagHeader(5000), 5010},
                      LengthCase{"SizeZero", tagHeader(0), 10},
                      LengthCase{"OtherVersion", tag(kTitle, 4), 0},
                      LengthCase{"OtherMarker", concat({bytesOf("XYZ"), {3, 0, 0}, coded(16)}), 0},
                      LengthCase{"HeaderCutShortCountsAsZeros", bytesOf("RE3\x03"), 10},
                      LengthCase{"Empty", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Read, FrameBodiesArriveWhole) {
  const Bytes comment = concat({{0}, bytesOf("eng"), bytesOf("d"), {0}, bytesOf("text")});
  TagEngine engine;
  engine.read(tag(concat({frame("TIT2", textBody("Title"), {0x40, 0x80}), frame("COMM", comment), zeros(20)})));
  auto frames = framesOf(engine);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], std::make_pair(std::string("TIT2"), std::string("Title")));
  EXPECT_EQ(frames[1], std::make_pair(std::string("COMM"), std::string("text")));
  EXPECT_EQ(engine.frames().item(1)->flags(), (std::array<uint8_t, 2>{0x40, 0x80}));
  EXPECT_EQ(engine.frames().item(2)->serialize(), comment);
}

TEST(Read, SizeBytesUseTheSevenBitCoding) {
  const Bytes body = textBody(std::string(199, 'x'));
  const Bytes header = frameHeader("TIT2", {0x00, 0x00, 0x01, 0x48});
  TagEngine engine;
  engine.read(tag(concat({header, body})));
  ASSERT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(engine.frames().item(1)->bodySize(), 200);
}

TEST(Read, BodyRunningPastTheFileEndIsZeroFilled) {
  // The tag declares 100 bytes and the frame 20, but the file ends 5 bytes into the body.
  TagEngine engine;
  engine.read(concat({tagHeader(100), frameHeader("TIT2", coded(20)), textBody("abcd")}));
  ASSERT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(engine.frames().item(1)->data(), "abcd" + std::string(15, '\0'));
}

TEST(Read, ReadingTwiceGivesTheSameFrames) {
  const Bytes file = tag(concat({kTitle, kArtist}));
  TagEngine engine;
  engine.read(file);
  engine.read(file);
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TIT2", "TPE1"}));
}

TEST(Read, AnotherFileReplacesTheFrames) {
  TagEngine engine;
  engine.read(tag(kTitle));
  engine.read(bytesOf("no tag here"));
  EXPECT_FALSE(engine.hasTag());
  EXPECT_EQ(engine.frames().count(), 0);
}

}  // namespace
}  // namespace tagdeck::tagv2
