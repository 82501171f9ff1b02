/*
 * Builds small files in memory and checks what the tag reader makes of them: whether a tag is
 * seen, which frame codes come out and in what order, how many leading bytes tagLength counts, and
 * what text lands under a FrameId. Each ReadCase is checked three ways: read whole with audioPart
 * appended, read again from only its first tagLength bytes, and read from every prefix of its own
 * bytes with no exception allowed. LengthCase rows pin tagLength alone, and ValueCase rows pin
 * single values. The frame builders and readTagValues, codesRead and tagLength come from the
 * included helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_reader.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

// codes lists only the frames the reader keeps, in file order; frames that are passed over or come
// after the point where the walk stops are absent.
struct ReadCase {
  const char* name;
  Bytes file;
  bool hasTag;
  std::vector<std::string> codes;
};

// Printing only the name keeps gtest failure messages short instead of dumping the whole byte
// vector.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

// 16 bytes in all: a 10-byte frame header and the 6-byte body (encoding byte plus "Title"), which
// is why the hand-built headers in readCases declare coded(16).
const Bytes kTitle = frame("TIT2", textBody("Title"));
const Bytes kArtist = frame("TPE1", textBody("Artist"));

std::vector<ReadCase> readCases() {
  // Rows fall into groups: no recognised header gives hasTag false; a recognised header of an
  // unparsed kind (version 5, compressed version 2) also gives false; everything else is true but
  // the walk may stop early. TagSizeBeyondTheFileReadsAsZeros declares 5000 bytes with only two
  // frames after it and still expects both. FewerThanTenBytesLeft leaves nine bytes after kTitle,
  // fewer than a frame header. ExtendedHeaderPastTheTag declares an extended header of 90 bytes
  // inside a much shorter tag.
  return {
      {"NoTagIdentifier", concat({bytesOf("XYZ"), {3, 0, 0}, coded(16), kTitle}), false, {}},
      {"ShorterThanTheIdentifier", bytesOf("RE"), false, {}},
      {"EmptyFile", {}, false, {}},
      {"IdentifierInLowerCase", concat({bytesOf("re3"), {3, 0, 0}, coded(16), kTitle}), false, {}},
      {"VersionTwoByItsOwnCodes", tag(concat({version2Frame("TT2", textBody("Title")), version2Frame("TP1", textBody("A"))}), 2), true,
       {"TIT2", "TPE1"}},
      {"VersionTwoCompressedIsNotParsed", tag(version2Frame("TT2", textBody("Title")), 2, 0x40), false, {}},
      {"VersionFour", tag(concat({kTitle, kArtist}), 4), true, {"TIT2", "TPE1"}},
      {"VersionFiveIsNotParsed", tag(kTitle, 5), false, {}},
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
      {"ExtendedHeaderSkipped", tag(concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, kTitle}), 3, 0x40), true, {"TIT2"}},
      {"ExtendedHeaderPastTheTagYieldsNoFrames", tag(concat({{0, 0, 0, 90, 0, 0}, kTitle}), 3, 0x40), true, {}},
      {"LowerCaseCodePassedOver", tag(concat({frame("tit2", textBody("x")), kArtist})), true, {"TPE1"}},
      {"CodeWithTrailingSpacePassedOver", tag(concat({frame("TIT ", textBody("x")), kArtist})), true, {"TPE1"}},
      {"RefusedBodyEndsTheWalk", tag(concat({kTitle, frame("COMM", {0, 'e', 'n'}), kArtist})), true, {"TIT2"}},
      {"RefusedLaterFrameOfACodeEndsTheWalk",
       tag(concat({frame("COMM", concat({{0}, bytesOf("eng"), {0}, bytesOf("a")})), frame("COMM", {0, 'e', 'n'}), kArtist})),
       true,
       {"COMM"}},
      {"TagSizeBeyondTheFileReadsAsZeros", concat({tagHeader(5000), kTitle, kArtist}), true, {"TIT2", "TPE1"}},
      {"StatusFlagsDoNotMatter", tag(concat({frame("TIT2", textBody("x"), {0xFF, 0x1F}), kArtist}), 3, 0x20), true, {"TIT2", "TPE1"}},
  };
}

class TagWalk : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TagWalk, ShowsTheModelledFramesItReaches) {
  const ReadCase& c = GetParam();
  // audioPart is appended so the reader must stop at the declared tag end and take nothing from
  // the bytes that follow.
  const Bytes file = concat({c.file, audioPart()});
  EXPECT_EQ(readTagValues(file).hasTag, c.hasTag);
  EXPECT_EQ(codesRead(file), c.codes);
}

// A caller reads only the tag's length from the file; that gives the same values.
TEST_P(TagWalk, NeedsNoMoreThanTheTagLength) {
  const Bytes file = concat({GetParam().file, audioPart()});
  // std::min matters where the declared size outruns the bytes, e.g. a header declaring 5000 gives
  // tagLength 5010, more than the file holds, so the whole file is used; where tagLength is 0 the
  // start is empty, which still matches rows expecting no tag and no codes.
  const Bytes start(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min(tagLength(file), file.size())));
  EXPECT_EQ(readTagValues(start).hasTag, GetParam().hasTag);
  EXPECT_EQ(codesRead(start), GetParam().codes);
}

// The file start a caller hands over may stop anywhere.
TEST_P(TagWalk, NeverRaisesOnAFileCutAnywhere) {
  // Uses the case's bytes without audioPart, so every cut, from length 0 to the full length, lands
  // somewhere in the header, a frame or the padding.
  const Bytes& file = GetParam().file;
  for (std::size_t length = 0; length <= file.size(); ++length) {
    EXPECT_NO_THROW(readTagValues(std::span(file).first(length))) << length;
  }
}

// The name generator uses each case's name, so names must be unique and made of characters gtest
// accepts.
INSTANTIATE_TEST_SUITE_P(Files, TagWalk, ::testing::ValuesIn(readCases()),
                         [](const auto& instance) { return std::string(instance.param.name); });

struct LengthCase {
  const char* name;
  Bytes fileStart;
  std::size_t length;
};

class TagLength : public ::testing::TestWithParam<LengthCase> {};

// Expected lengths are 10 header bytes plus the declared size, plus 10 more for a footer only when
// the version is 4 and flag 0x10 is set. "HeaderAlone" declares 5000 over 10 given bytes and still
// counts 5010; a four-byte start counts as a header whose missing bytes are zero, giving size 0
// and length 10; another version or marker gives 0.
TEST_P(TagLength, CountsTheHeaderAndTheDeclaredBodyOfAReadableTag) {
  EXPECT_EQ(tagLength(GetParam().fileStart), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, TagLength,
    ::testing::Values(LengthCase{"Tag", concat({tagHeader(300), kTitle}), 310},
                      LengthCase{"HeaderAlone", tagHeader(5000), 5010},
                      LengthCase{"SizeZero", tagHeader(0), 10},
                      LengthCase{"OtherVersion", tag(kTitle, 5), 0},
                      LengthCase{"FooterCounted", tag(kTitle, 4, 0x10), 10 + kTitle.size() + 10},
                      LengthCase{"FooterFlagOutsideVersionFour", tag(kTitle, 3, 0x10), 10 + kTitle.size()},
                      LengthCase{"OtherMarker", concat({bytesOf("XYZ"), {3, 0, 0}, coded(16)}), 0},
                      LengthCase{"HeaderCutShortCountsAsZeros", bytesOf("RE3\x03"), 10},
                      LengthCase{"Empty", {}, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct ValueCase {
  const char* name;
  Bytes file;
  FrameId id;
  std::string value;
};

class ReadValue : public ::testing::TestWithParam<ValueCase> {};

// texts is indexed by frameIndex, so each FrameId has one slot holding the text of the frame
// chosen for it.
TEST_P(ReadValue, IsTheFramesText) {
  EXPECT_EQ(readTagValues(GetParam().file).texts[frameIndex(GetParam().id)], GetParam().value);
}

// SizeBytesUseTheSevenBitCoding: {0x00,0x00,0x01,0x48} is 1 × 128 + 72 = 200, which is the
// encoding byte plus 199 'x', so the whole text must come back. CommentBodyArrivesWhole puts
// language, description "d" and a terminator before "text", and only "text" is the value.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadValue,
    ::testing::Values(
        ValueCase{"StatusFlagsDoNotMatter", tag(frame("TIT2", textBody("Title"), {0xE0, 0x1F})), FrameId::Title, "Title"},
        ValueCase{"CommentBodyArrivesWhole",
                  tag(concat({frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("d"), {0}, bytesOf("text")})), zeros(20)})),
                  FrameId::Comment, "text"},
        ValueCase{"SizeBytesUseTheSevenBitCoding",
                  tag(concat({frameHeader("TIT2", {0x00, 0x00, 0x01, 0x48}), textBody(std::string(199, 'x'))})),
                  FrameId::Title, std::string(199, 'x')},
        // The tag declares 100 bytes and the frame 20, but the file ends 5 bytes into the body.
        ValueCase{"BodyRunningPastTheFileEndIsZeroFilled",
                  concat({tagHeader(100), frameHeader("TIT2", coded(20)), textBody("abcd")}), FrameId::Title, "abcd"},
        ValueCase{"OfTwoFramesTheFirstWins", tag(concat({textFrame("TIT2", "first"), textFrame("TIT2", "second")})),
                  FrameId::Title, "first"}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
