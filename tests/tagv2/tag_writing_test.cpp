/*
 * Tests that the tag builder turns frame values and an old tag into exact bytes. Each case
 * compares the builder's single joined buffer with bytes assembled by the support helpers. The
 * cases cover padding to a multiple of 257, carrying old frames after the new ones, keeping the
 * old tag's room, and writing text in the code page or in UTF-16. Two checks read the built tag
 * back through readTagValues.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

// One title frame and the tag that must hold it; the title is titleLength copies of 'x'.
struct PaddingCase {
  // The frame total is the 10-byte header, the encoding byte, the text and the NUL. For example,
  // 48 gives 60.
  std::size_t titleLength;  // frame total = titleLength + 12
  // The frame size as a plain big-endian number, as the 0xC8 case shows.
  Bytes frameSize;
  std::size_t pad;
  // The tag size, seven bits per byte: 257 is {0, 0, 2, 1}, that is 2*128+1, and 514 is {0, 0, 4,
  // 2}.
  Bytes tagSize;
};

class Padding : public ::testing::TestWithParam<PaddingCase> {};

// The expected tag is the header with version 3, the title frame with zero flags, and then the
// padding.
TEST_P(Padding, BringsTheTagToAMultipleOf257) {
  const PaddingCase& c = GetParam();
  const std::string title(c.titleLength, 'x');
  EXPECT_EQ(builtTag({}, {{FrameId::Title, title}}),
            concat({bytesOf("RE3"), {3, 0, 0}, c.tagSize, bytesOf("TIT2"), c.frameSize, {0, 0}, textBody(title), {0},
                    zeros(c.pad)}));
}

// In the last case the 200-byte body is written as 0xC8 rather than split seven bits per byte; 210
// bytes plus 47 of padding make 257.
INSTANTIATE_TEST_SUITE_P(
    Totals, Padding,
    ::testing::Values(PaddingCase{48, {0, 0, 0, 0x32}, 197, {0, 0, 2, 1}},      // 60 -> 257
                      PaddingCase{245, {0, 0, 0, 0xF7}, 0, {0, 0, 2, 1}},       // 257 -> 257
                      PaddingCase{246, {0, 0, 0, 0xF8}, 256, {0, 0, 4, 2}},     // 258 -> 514
                      PaddingCase{198, {0, 0, 0, 0xC8}, 47, {0, 0, 2, 1}}));    // a 200-byte body, its size plain

// One build: the old tag's bytes, the values to set, and the whole tag the builder must return.
struct BuildCase {
  const char* name;
  Bytes oldTag;
  std::vector<FrameValue> values;
  Bytes built;
};

// A 413-byte picture body: encoding 0, the type text and its NUL, a type byte, an empty NUL-ended
// description, and 400 data bytes.
const Bytes kPictureBody = concat({{0}, bytesOf("image/png"), {0, 3, 0}, Bytes(400, 0x89)});
// When carried, it is expected back as plainFrame of the same body and flags, so only its size
// bytes may differ.
const Bytes kPicture = frame("APIC", kPictureBody, {0x00, 0x01});
const Bytes kBand = frame("TPE2", textBody("Band"));
// Size bytes with bit 7 set read as 128 and 256; they go out as plain numbers.
const Bytes kOddSizedPicture = concat({frameHeader("APIC", {0x00, 0x00, 0x00, 0x80}, {0x20, 0x1F}), Bytes(128, 0x89)});
// Its size bytes read as 256, and the builder writes them back as kPlainSizedPrivate's {0, 0, 1,
// 0}, that is 0x100. kOddSizedPicture's 0x80 is already 128 as a plain number, so it comes back
// unchanged.
const Bytes kPrivate = concat({frameHeader("PRIV", {0x00, 0x00, 0x01, 0x80}), Bytes(256, 0x11)});
const Bytes kPlainSizedPrivate = concat({frameHeader("PRIV", {0x00, 0x00, 0x01, 0x00}), Bytes(256, 0x11)});
// Two comments told apart by language and description.
const Bytes kEnglish = frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("one"), {0}, bytesOf("x")}), {0x00, 0x20});
// Its description is "two" rather than "one", so the comment value "x" matches kEnglish first;
// kGerman is then carried after the new frames.
const Bytes kGerman = frame("COMM", concat({{0}, bytesOf("deu"), bytesOf("two"), {0}, bytesOf("x")}));

class Build : public ::testing::TestWithParam<BuildCase> {};

// builtTag passes false, so none of these cases may drop unreadable bytes.
TEST_P(Build, MakesTheValuesFramesThenCarriesTheOldOnes) { EXPECT_EQ(builtTag(GetParam().oldTag, GetParam().values), GetParam().built); }

// In ReplacesTheOldTag the old body is 15+17+300 = 332 bytes and the new frames fit, so the size
// stays 332. A 17-byte "Older" frame exceeds the old 15-byte room, so that tag is padded to 257.
// The "2005" frame is 16 bytes in the old 17-byte room, leaving one zero.
INSTANTIATE_TEST_SUITE_P(
    Tags, Build,
    ::testing::Values(
        BuildCase{"NoValuesNoOldTagIsTheHeaderAlone", {}, {}, tagHeader(0)},
        BuildCase{"NoOldTag", {}, {{FrameId::Title, "t"}}, paddedTag(writtenText("TIT2", "t"))},
        // Old header flags, and old frames that no new frame stands for: they are carried
        // after the new ones, as stored, in the old tag's room.
        BuildCase{"ReplacesTheOldTag",
                  tag(concat({writtenText("TIT2", "Old"), writtenText("TALB", "Album"), zeros(300)}), 3, 0x20),
                  {{FrameId::Artist, "New"}},
                  tagOfSize(concat({writtenText("TPE1", "New"), writtenText("TIT2", "Old"), writtenText("TALB", "Album")}), 332)},
        BuildCase{"AGrowingTagTakesMultiplesOf257",
                  tag(writtenText("TIT2", "Old")),
                  {{FrameId::Title, "Older"}},
                  paddedTag(writtenText("TIT2", "Older"))},
        BuildCase{"EmptyValuesInTheOrderGiven",
                  {},
                  {{FrameId::Comment, ""}, {FrameId::Url, ""}, {FrameId::Title, ""}},
                  paddedTag(concat({frame("COMM", zeros(6)), frame("WXXX", zeros(3)), frame("TIT2", zeros(2))}))},
        BuildCase{"UnmodelledFramesCarriedAfterTheNewOnes",
                  tag(concat({writtenText("TIT2", "Old"), kPicture, kBand, zeros(30)})),
                  {{FrameId::Title, "New"}},
                  tag(concat({writtenText("TIT2", "New"), plainFrame("APIC", kPictureBody, {0x00, 0x01}), kBand, zeros(30)}))},
        BuildCase{"CarriedFramesGetPlainSizes", tag(concat({kOddSizedPicture, kPrivate})), {},
                  tag(concat({kOddSizedPicture, kPlainSizedPrivate}))},
        // An unchanged frame goes out as stored, flags and all; a later frame of its code is
        // carried as stored.
        BuildCase{"UnchangedFrameKeepsItsBytes",
                  tag(concat({kEnglish, kGerman})),
                  {{FrameId::Comment, "x"}, {FrameId::Title, "New"}},
                  paddedTag(concat({kEnglish, writtenText("TIT2", "New"), kGerman}))},
        BuildCase{"LaterFrameOfAChangedCodeIsCarried",
                  tag(concat({writtenText("TIT2", "first"), writtenText("TIT2", "second")})),
                  {{FrameId::Title, "changed"}},
                  paddedTag(concat({writtenText("TIT2", "changed"), writtenText("TIT2", "second")}))},
        BuildCase{"OldUtf16FrameReplacedInTheCodePage", tag(frame("TYER", {1, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00})),
                  {{FrameId::Year, "2005"}}, tag(concat({writtenText("TYER", "2005"), zeros(1)}))},
        BuildCase{"LaterValueOfAFrameChangesTheFirst",
                  {},
                  {{FrameId::Title, "a"}, {FrameId::Artist, "b"}, {FrameId::Title, "c"}},
                  paddedTag(concat({writtenText("TIT2", "c"), writtenText("TPE1", "b")}))},
        BuildCase{"NumbersOutsideTheTwelvePassedOver",
                  {},
                  {{static_cast<FrameId>(0), "x"}, {static_cast<FrameId>(13), "x"}, {static_cast<FrameId>(-1), "x"}},
                  tagHeader(0)},
        BuildCase{"NewFramesWithTheirKindsDefaults",
                  {},
                  {{FrameId::Comment, "Hi"}, {FrameId::Url, "ab"}, {FrameId::Copyright, ""}, {FrameId::Year, "2005"}},
                  paddedTag(concat({frame("COMM", {0, 0, 0, 0, 0, 'H', 'i', 0}), frame("WXXX", {0, 0, 'a', 'b', 0}),
                                    frame("TCOP", {0, 0}), writtenText("TYER", "2005")}))},
        BuildCase{"OldTagOfAnotherMarkerIsNoTag", concat({bytesOf("XYZ"), {3, 0, 0, 0, 0, 0}}), {}, tagHeader(0)}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Every id from 1 to 12 is set at once, each to a distinct text, and each must come back under its
// own frameIndex.
TEST(Build, TwelveValuesReadBack) {
  std::vector<std::string> texts;
  std::vector<FrameValue> values;
  for (int32_t id = 1; id <= 12; ++id) texts.push_back("value " + std::to_string(id * 1000));
  for (int32_t id = 1; id <= 12; ++id) values.push_back({static_cast<FrameId>(id), texts[static_cast<std::size_t>(id - 1)]});
  const TagValues read = readTagValues(builtTag({}, values));
  EXPECT_TRUE(read.hasTag);
  for (int32_t id = 1; id <= 12; ++id) {
    EXPECT_EQ(read.texts[frameIndex(static_cast<FrameId>(id))], texts[static_cast<std::size_t>(id - 1)]) << id;
  }
}

// A single value to write: the frame the builder must make of it, and the text a read of that
// frame returns.
struct WrittenValue {
  const char* name;
  FrameId id;
  std::string value;  // UTF-8
  Bytes frame;
  // It differs from value when the code page lacks a character, which is written as '?'.
  std::string readBack;
};

class ValueWritten : public ::testing::TestWithParam<WrittenValue> {};

// Checks both the exact padded tag and the round trip through readTagValues.
TEST_P(ValueWritten, InTheCodePageWhenItHoldsTheTextElseInUtf16) {
  const WrittenValue& c = GetParam();
  const Bytes built = builtTag({}, {{c.id, c.value}});
  EXPECT_EQ(built, paddedTag(c.frame));
  EXPECT_EQ(readTagValues(built).texts[frameIndex(c.id)], c.readBack);
}

const std::string kJapanese = "\u65E5\u672C\u8A9E";
// kJapanese as little-endian UTF-16 units, two bytes per character, written after the 0xFF 0xFE
// mark.
const Bytes kJapaneseUnits = {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A};

// The beyond-the-plane case is written as a surrogate pair. The UTF-16 comment has encoding 1,
// then three zero language bytes, an empty description with its mark and NUL pair, and then the
// marked text.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueWritten,
    ::testing::Values(
        WrittenValue{"Utf16Text", FrameId::Title, kJapanese, frame("TIT2", concat({{1, 0xFF, 0xFE}, kJapaneseUnits, {0, 0}})),
                     kJapanese},
        WrittenValue{"Utf16TextBeyondTheBasicPlane", FrameId::Title, "\U0001F3B5",
                     frame("TIT2", {1, 0xFF, 0xFE, 0x3C, 0xD8, 0xB5, 0xDF, 0, 0}), "\U0001F3B5"},
        WrittenValue{"Utf16Comment", FrameId::Comment, kJapanese,
                     frame("COMM", concat({{1, 0, 0, 0, 0xFF, 0xFE, 0, 0, 0xFF, 0xFE}, kJapaneseUnits, {0, 0}})), kJapanese},
        WrittenValue{"CodePageText", FrameId::Artist, "Bj\u00F6rk", frame("TPE1", {0, 'B', 'j', 0xF6, 'r', 'k', 0}),
                     "Bj\u00F6rk"},
        WrittenValue{"CodePageComment", FrameId::Comment, "Bj\u00F6rk",
                     frame("COMM", {0, 0, 0, 0, 0, 'B', 'j', 0xF6, 'r', 'k', 0}), "Bj\u00F6rk"},
        // A URL is always in the code page.
        WrittenValue{"UrlLosesWhatTheCodePageLacks", FrameId::Url, "http://\u4F8B.jp",
                     frame("WXXX", concat({{0, 0}, bytesOf("http://?.jp"), {0}})), "http://?.jp"}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
