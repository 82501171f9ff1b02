// Tags as other programs write them in versions 2, 3 and 4: read to their values, and saved
// in their own version with every frame not changed carried byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_body.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"
#include "tagv2/tag_walk.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

// Full 8-bit bytes, most significant first, unlike coded's 7-bit groups: 200 is {0,0,0,200} here
// but {0,0,1,0x48} there. Version-3 compressed frames use it for the length prefix, e.g.
// plainSize(6) before the six-byte textBody("Small").
Bytes plainSize(std::size_t size) {
  return {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
          static_cast<uint8_t>(size)};
}

// What unsynchronisation stores: 00 after every FF that a byte >= E0 or 00 follows, and after
// a last FF.
Bytes unsynchronised(const Bytes& bytes) {
  // Example: {FF, E0} becomes {FF, 00, E0}, {FF, 41} stays as it is, and a lone trailing FF
  // becomes {FF, 00}.
  Bytes out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && (i + 1 == bytes.size() || bytes[i + 1] >= 0xE0 || bytes[i + 1] == 0)) out.push_back(0);
  }
  return out;
}

// Encoding byte 3 marks the text as UTF-8, as the Version4Utf8 case reads it.
Bytes utf8Body(const std::string& text) { return concat({{3}, bytesOf(text)}); }
// Encoding 0, a three-letter language, the description and its zero terminator, then the text with
// no terminator after it.
Bytes commentBody(const std::string& language, const std::string& description, const std::string& text) {
  return concat({{0}, bytesOf(language), bytesOf(description), {0}, bytesOf(text)});
}

// A version-4 tag with a footer.
Bytes tagWithFooter(const Bytes& body) {
  // The footer is a copy of the header with the same version, flags and size, its first three
  // bytes replaced by "3ER"; the whole thing is therefore 20 bytes longer than the body.
  Bytes footer = tagHeader(static_cast<uint32_t>(body.size()), 4, 0x10);
  std::copy_n("3ER", 3, footer.begin());
  return concat({tag(body, 4, 0x10), footer});
}

const Bytes kHighBytes = {'A', 0xFF, 0xE0, 'B', 0xFF};  // "AÿàBÿ" in the code page
// The UTF-8 text the reader must return for kHighBytes.
const std::string kHighText = "A\xC3\xBF\xC3\xA0" "B\xC3\xBF";
// Each of the 300 0xFF bytes is followed by another 0xFF or is last, so unsynchronised() inserts a
// zero after every one of them.
const Bytes kPicture = concat({{0}, bytesOf("image/png"), {0, 3}, bytesOf("cover"), {0}, Bytes(300, 0xFF)});
// Version-2 picture body: a three-letter format field instead of the MIME string with its
// terminator.
const Bytes kVersion2Picture = concat({{0}, bytesOf("PNG"), {3}, bytesOf("cover"), {0}, Bytes(300, 0xFF)});

struct VersionCase {
  const char* name;
  Bytes file;
  FrameId id;
  std::string value;
};

class VersionRead : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionRead, GivesTheValue) {
  const VersionCase& c = GetParam();
  const Bytes file = concat({c.file, audioPart()});
  // Every case must be seen as a tag, including those whose value is expected to be empty.
  const TagValues values = readTagValues(file);
  EXPECT_TRUE(values.hasTag);
  EXPECT_EQ(values.texts[frameIndex(c.id)], c.value);
  // A caller reads only the tag's length, footer included.
  EXPECT_EQ(readTagValues(std::span(file).first(tagLength(file))).texts, values.texts);
}

// Compressed frames differ by version: version 3 sets flag 0x80 and prefixes plainSize, version 4
// sets 0x09 and prefixes a 7-bit coded length. Encrypted frames give an empty value. In
// Version3NotInflatingIsNotRead the first TIT2 cannot be inflated, so the second one, "Next",
// supplies the title. TDRC wins over TYER even when TYER comes first, and several version-4
// strings are joined with " / ".
INSTANTIATE_TEST_SUITE_P(
    Tags, VersionRead,
    ::testing::Values(
        VersionCase{"Version2Title", tag(concat({version2Frame("PIC", kVersion2Picture), version2Frame("TT2", textBody("Two"))}), 2),
                    FrameId::Title, "Two"},
        VersionCase{"Version2Utf16Artist", tag(version2Frame("TP1", {1, 0xFF, 0xFE, 'B', 0, 0xF6, 0, 0, 0}), 2), FrameId::Artist,
                    "B\xC3\xB6"},
        VersionCase{"Version2Comment", tag(version2Frame("COM", commentBody("eng", "", "said")), 2), FrameId::Comment, "said"},
        VersionCase{"Version2Unsynchronised", tag(unsynchronised(version2Frame("TAL", textBody(std::string(kHighBytes.begin(), kHighBytes.end())))), 2, 0x80),
                    FrameId::Album, kHighText},
        VersionCase{"Version3Unsynchronised",
                    tag(unsynchronised(concat({frame("APIC", kPicture), frame("TIT2", concat({{0}, kHighBytes}))})), 3, 0x80),
                    FrameId::Title, kHighText},
        VersionCase{"Version3ExtendedHeader", tag(concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, frame("TIT2", textBody("Ext"))}), 3, 0x40),
                    FrameId::Title, "Ext"},
        VersionCase{"Version3ExtendedHeaderWithCrc",
                    tag(concat({{0, 0, 0, 10, 0x80, 0, 0, 0, 0, 0, 1, 2, 3, 4}, frame("TIT2", textBody("Crc"))}), 3, 0x40), FrameId::Title,
                    "Crc"},
        VersionCase{"Version3Compressed",
                    tag(frame("TIT2", concat({plainSize(6), compressed(textBody("Small"))}), {0, 0x80})), FrameId::Title, "Small"},
        VersionCase{"Version3Grouped", tag(frame("TIT2", concat({{7}, textBody("Group")}), {0, 0x20})), FrameId::Title, "Group"},
        VersionCase{"Version3EncryptedIsNotRead",
                    tag(concat({frame("TIT2", concat({{1}, textBody("Secret")}), {0, 0x40}), frame("TPE1", textBody("A"))})), FrameId::Title,
                    ""},
        VersionCase{"Version3NotInflatingIsNotRead",
                    tag(concat({frame("TIT2", concat({plainSize(6), bytesOf("no zlib")}), {0, 0x80}), frame("TIT2", textBody("Next"))})),
                    FrameId::Title, "Next"},
        VersionCase{"Version4Utf8", tag(frame("TIT2", utf8Body("Bj\xC3\xB6rk")), 4), FrameId::Title, "Bj\xC3\xB6rk"},
        VersionCase{"Version4Utf16BigEndian", tag(frame("TPE1", {2, 0, 'B', 0, 0xF6}), 4), FrameId::Artist, "B\xC3\xB6"},
        VersionCase{"Version4SeveralStrings", tag(frame("TPE1", concat({utf8Body("One"), {0}, bytesOf("Two"), {0}})), 4),
                    FrameId::Artist, "One / Two"},
        VersionCase{"Version4RecordingTime", tag(frame("TDRC", textBody("2024-05-01T12:00")), 4), FrameId::Year, "2024-05-01T12:00"},
        VersionCase{"Version4RecordingTimeBeforeAYear",
                    tag(concat({frame("TYER", textBody("1999")), frame("TDRC", textBody("2024"))}), 4), FrameId::Year, "2024"},
        VersionCase{"Version4YearAlone", tag(frame("TYER", textBody("1999")), 4), FrameId::Year, "1999"},
        VersionCase{"Version4LongSizeInSevenBitGroups", tag(frame("TALB", textBody(std::string(200, 'a'))), 4), FrameId::Album,
                    std::string(200, 'a')},
        VersionCase{"Version4FrameUnsynchronisedWithLength",
                    tag(frame("TIT2", concat({coded(6), unsynchronised(concat({{0}, kHighBytes}))}), {0, 0x03}), 4), FrameId::Title,
                    kHighText},
        VersionCase{"Version4TagUnsynchronised",
                    tag(concat({frame("APIC", unsynchronised(kPicture)), frame("TIT2", unsynchronised(concat({{0}, kHighBytes})))}), 4, 0x80),
                    FrameId::Title, kHighText},
        VersionCase{"Version4CompressedWithLength",
                    tag(frame("TIT2", concat({coded(5), compressed(textBody("Tiny"))}), {0, 0x09}), 4), FrameId::Title, "Tiny"},
        VersionCase{"Version4GroupedEncryptedIsNotRead", tag(frame("TIT2", concat({{1, 2}, textBody("x")}), {0, 0x44}), 4),
                    FrameId::Title, ""},
        VersionCase{"Version4ExtendedHeader", tag(concat({coded(6), {1, 0}, frame("TIT2", textBody("Ext"))}), 4, 0x40), FrameId::Title,
                    "Ext"},
        VersionCase{"Version4Footer", tagWithFooter(frame("TIT2", textBody("Foot"))), FrameId::Title, "Foot"},
        // A program's own data in a described comment, the user's text in the other.
        VersionCase{"CommentWithoutDescriptionFirst",
                    tag(concat({frame("COMM", commentBody("eng", "norm", " 0000 1234")), frame("COMM", commentBody("eng", "", "mine"))})),
                    FrameId::Comment, "mine"},
        VersionCase{"DescribedCommentsTheFirst",
                    tag(concat({frame("COMM", commentBody("eng", "a", "first")), frame("COMM", commentBody("eng", "b", "second"))})),
                    FrameId::Comment, "first"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// A frame as a walk of a tag finds it.
struct FoundFrame {
  // code holds three letters for version 2 and four otherwise, as the walk reports them.
  std::string code;
  std::array<uint8_t, 2> flags;
  Bytes body;
  bool operator==(const FoundFrame&) const = default;
};

// Printing code and body size keeps failure output short for large picture bodies.
std::ostream& operator<<(std::ostream& out, const FoundFrame& frame) { return out << frame.code << "/" << frame.body.size(); }

std::vector<FoundFrame> framesOf(const Bytes& tagBytes) {
  // frameFormatOf picks the header layout from the tag's version, so three-letter version-2 frames
  // are found the same way as four-letter ones.
  const TagBody body = tagBodyOf(tagBytes);
  std::vector<FoundFrame> found;
  walkFrames(body.frames, body.declaredSize,
             [&](const WalkedFrame& walked) {
               // The body bytes are copied into the result so found frames compare by value after
               // the tag body goes out of scope.
               found.push_back({walked.header.code, walked.header.flags, Bytes(walked.body.begin(), walked.body.end())});
               return true;
             },
             frameFormatOf(body.header.version));
  return found;
}

struct SaveCase {
  const char* name;
  Bytes oldTag;
  FoundFrame newTitle;
  // Flags and bodies here are as the new tag must store them, which may differ from the old tag
  // where its unsynchronisation was undone.
  std::vector<FoundFrame> carried;  // the old tag's other frames as the new tag must hold them
};

class VersionSave : public ::testing::TestWithParam<SaveCase> {};

TEST_P(VersionSave, KeepsTheVersionAndCarriesEveryOtherFrame) {
  const SaveCase& c = GetParam();
  // Only the title changes; every other old frame must come through untouched.
  const Bytes saved = builtTag(c.oldTag, {{FrameId::Title, "New"}});
  const TagHeader oldHeader = tagHeaderOf(c.oldTag);
  const TagHeader header = tagHeaderOf(saved);
  EXPECT_EQ(header.version, oldHeader.version);
  EXPECT_EQ(header.flags, oldHeader.hasFooter() ? 0x10 : 0);  // no unsynchronisation, no extended header
  // The changed title is expected first, then the carried frames in their old order.
  std::vector<FoundFrame> expected{c.newTitle};
  expected.insert(expected.end(), c.carried.begin(), c.carried.end());
  EXPECT_EQ(framesOf(saved), expected);
  EXPECT_EQ(readTagValues(saved).texts[frameIndex(FrameId::Title)], "New");
  // The tag's declared length, footer included, must equal the bytes produced, with nothing after
  // it.
  EXPECT_EQ(saved.size(), header.length());
  if (oldHeader.hasFooter()) {
    EXPECT_EQ(Bytes(saved.end() - 10, saved.end() - 7), bytesOf("3ER"));  // and no padding before it
    EXPECT_EQ(Bytes(saved.end() - 7, saved.end()), Bytes(saved.begin() + 3, saved.begin() + 10));
  } else {
    EXPECT_LE(header.length(), oldHeader.length());  // the frames fit in the old room, which stays
  }
}

// The old and new title bodies end in a zero, matching what the builder is expected to write after
// a text.
const Bytes kTitleBody = concat({textBody("Old"), {0}});
const Bytes kNewTitleBody = concat({textBody("New"), {0}});

// Version3CompressedAndEncryptedCarried keeps each frame's flags and raw bytes without inflating
// or decrypting them. In Version4TagUnsynchronised the APIC flags {0x20,0x02} become {0x20,0}: its
// 0x02 bit is dropped along with the undone bytes. Version4FrameUnsynchronisedKept carries its
// 0x03 flags, length prefix and unsynchronised body unchanged.
INSTANTIATE_TEST_SUITE_P(
    Tags, VersionSave,
    ::testing::Values(
        SaveCase{"Version2",
                 tag(concat({version2Frame("TT2", kTitleBody), version2Frame("PIC", kVersion2Picture), version2Frame("TXX", textBody("x"))}),
                     2),
                 {"TT2", {0, 0}, kNewTitleBody},
                 {{"PIC", {0, 0}, kVersion2Picture}, {"TXX", {0, 0}, textBody("x")}}},
        SaveCase{"Version2Unsynchronised",
                 tag(unsynchronised(concat({version2Frame("PIC", kVersion2Picture), version2Frame("TT2", kTitleBody)})), 2, 0x80),
                 {"TT2", {0, 0}, kNewTitleBody},
                 {{"PIC", {0, 0}, kVersion2Picture}}},
        SaveCase{"Version3UnsynchronisedWithExtendedHeader",
                 tag(unsynchronised(concat({{0, 0, 0, 6, 0, 0, 0, 0, 0, 0}, frame("APIC", kPicture, {0x40, 0}), frame("TIT2", kTitleBody)})),
                     3, 0xC0),
                 {"TIT2", {0, 0}, kNewTitleBody},
                 {{"APIC", {0x40, 0}, kPicture}}},
        SaveCase{"Version3CompressedAndEncryptedCarried",
                 tag(concat({frame("TIT2", kTitleBody), frame("TALB", concat({plainSize(6), compressed(textBody("Small"))}), {0, 0x80}),
                             frame("TPE1", bytesOf("\x01secret"), {0, 0x40})})),
                 {"TIT2", {0, 0}, kNewTitleBody},
                 {{"TALB", {0, 0x80}, concat({plainSize(6), compressed(textBody("Small"))})}, {"TPE1", {0, 0x40}, bytesOf("\x01secret")}}},
        SaveCase{"Version4WithFooter",
                 tagWithFooter(concat({frame("TIT2", kTitleBody), frame("APIC", kPicture, {0, 0x01}), frame("TDRC", textBody("2024"))})),
                 {"TIT2", {0, 0}, kNewTitleBody},
                 {{"APIC", {0, 0x01}, kPicture}, {"TDRC", {0, 0}, textBody("2024")}}},
        // Under the tag's unsynchronisation every frame is undone and says so no longer.
        SaveCase{"Version4TagUnsynchronised",
                 tag(concat({frame("TIT2", kTitleBody), frame("APIC", unsynchronised(kPicture), {0x20, 0x02})}), 4, 0x80),
                 {"TIT2", {0, 0}, kNewTitleBody},
                 {{"APIC", {0x20, 0}, kPicture}}},
        SaveCase{"Version4FrameUnsynchronisedKept",
                 tag(concat({frame("TIT2", kTitleBody), frame("APIC", concat({coded(static_cast<uint32_t>(kPicture.size())), unsynchronised(kPicture)}), {0, 0x03})}), 4),
                 {"TIT2", {0, 0}, kNewTitleBody},
                 {{"APIC", {0, 0x03}, concat({coded(static_cast<uint32_t>(kPicture.size())), unsynchronised(kPicture)})}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The new title is stored with encoding 3, while the year goes into a TDRC frame whose body uses
// encoding 0; both bodies end with a zero.
TEST(VersionSave, VersionFourWritesNewTextsInUtf8AndTheYearAsRecordingTime) {
  const Bytes saved = builtTag(tag(frame("TIT2", kTitleBody), 4), {{FrameId::Title, "\xE2\x98\x85"}, {FrameId::Year, "2025"}});
  EXPECT_EQ(framesOf(saved), (std::vector<FoundFrame>{{"TIT2", {0, 0}, concat({utf8Body("\xE2\x98\x85"), {0}})},
                                                      {"TDRC", {0, 0}, concat({textBody("2025"), {0}})}}));
  // A tag that keeps its year in TYER keeps it there.
  const Bytes kept = builtTag(tag(frame("TYER", textBody("1999")), 4), {{FrameId::Year, "2000"}});
  EXPECT_EQ(framesOf(kept), (std::vector<FoundFrame>{{"TYER", {0, 0}, concat({textBody("2000"), {0}})}}));
}

// The comment without a description is the one updated: its "deu" language stays, it moves to the
// front, and the described comment follows byte for byte with no terminator added.
TEST(VersionSave, ACommentKeepsItsLanguageAndDescriptionAndTheOtherCommentsStay) {
  const Bytes normalisation = commentBody("eng", "norm", " 0000 1234");
  const Bytes saved =
      builtTag(tag(concat({frame("COMM", normalisation), frame("COMM", commentBody("deu", "", "old"))})), {{FrameId::Comment, "new"}});
  EXPECT_EQ(framesOf(saved), (std::vector<FoundFrame>{{"COMM", {0, 0}, concat({commentBody("deu", "", "new"), {0}})},
                                                      {"COMM", {0, 0}, normalisation}}));
}

// A comment whose description has no terminator took the whole body as its description; the
// new text must not run on into it.
TEST(VersionSave, ACommentWithoutATerminatorGetsOneBeforeItsNewText) {
  // The old body has language "eng" and description "no end" with no terminator; the new body puts
  // a zero after "no end" before "new", so reading gives back just "new".
  const Bytes saved = builtTag(tag(frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("no end")}))), {{FrameId::Comment, "new"}});
  EXPECT_EQ(framesOf(saved), (std::vector<FoundFrame>{{"COMM", {0, 0}, concat({commentBody("eng", "no end", "new"), {0}})}}));
  EXPECT_EQ(readTagValues(saved).texts[frameIndex(FrameId::Comment)], "new");
}

TEST(VersionSave, TheOldTagsRoomIsKeptWhenTheFramesFit) {
  // 2048 zero bytes of padding leave room for a longer title without the tag growing.
  const Bytes old = tag(concat({frame("TIT2", kTitleBody), zeros(2048)}));
  const Bytes saved = builtTag(old, {{FrameId::Title, "A longer title"}});
  EXPECT_EQ(saved.size(), old.size());
  // Frames that outgrow it take the next multiple of 257.
  const Bytes grown = builtTag(old, {{FrameId::Title, std::string(3000, 'x')}});
  // Only the body is rounded, after the 10-byte header; a body of 3012 bytes, say, would take 12 ×
  // 257 = 3084.
  EXPECT_EQ((grown.size() - 10) % 257, 0u);
}

TEST(VersionSave, ALongCommentInVersionThreeWalksWithPlainSizes) {
  // Starting from no old tag, the builder chooses the version itself; a 300-character comment
  // makes the frame size 128 or more, where the codings differ: 300 is {0,0,1,0x2C} as a plain
  // size but {0,0,2,0x2C} in 7-bit groups, so reaching TIT2 with plain sizes shows which one was
  // written.
  const Bytes saved = concat({builtTag({}, {{FrameId::Comment, std::string(300, 'c')}, {FrameId::Title, "After"}}),
                              audioPart()});
  EXPECT_EQ(plainSizeWalk(saved), (std::vector<std::string>{"COMM", "TIT2"}));
  EXPECT_EQ(readTagValues(saved).texts[frameIndex(FrameId::Comment)], std::string(300, 'c'));
}

}  // namespace
}  // namespace tagdeck::tagv2
