#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine_contents.h"
#include "support/byte_builders.h"
#include "tagv2/tag_engine.h"

namespace tagdeck::tagv2 {
namespace {

using namespace std::string_literals;
using namespace tagdeck::testing;

// An engine that has read a tag of the given frames.
void readFrames(TagEngine& engine, const Bytes& frames) { engine.read(tag(frames)); }

TEST(Value, FirstOfTwoFramesWins) {
  TagEngine engine;
  readFrames(engine, concat({frame("TIT2", textBody("first")), frame("TIT2", textBody("second"))}));
  EXPECT_EQ(engine.value(FrameId::Title), "first");

  engine.setValue(FrameId::Title, "changed");
  ASSERT_EQ(engine.frames().count(), 1);
  EXPECT_EQ(framesOf(engine)[0].second, "changed\0"s);
}

struct CleanCase {
  std::string stored;
  std::string cleaned;
};

class ValueCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(ValueCleaning, TurnsNulsIntoSpacesAndTrims) {
  TagEngine engine;
  readFrames(engine, frame("TALB", textBody(GetParam().stored)));
  EXPECT_EQ(engine.value(FrameId::Album), GetParam().cleaned);
  EXPECT_EQ(readTagValues(tag(frame("TALB", textBody(GetParam().stored)))).texts[frameIndex(FrameId::Album)],
            GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueCleaning,
                         ::testing::Values(CleanCase{"abc\0"s, "abc"}, CleanCase{"  a\0b  "s, "a b"},
                                           CleanCase{" \0 \0"s, ""}, CleanCase{"\0\0lead"s, "lead"},
                                           CleanCase{"in\0\0side"s, "in  side"}, CleanCase{"plain", "plain"}));

TEST(Value, CommentGivesItsTextNotDescriptionOrLanguage) {
  TagEngine engine;
  readFrames(engine, frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("desc"), {0}, bytesOf("abc"), {0}})));
  EXPECT_EQ(engine.value(FrameId::Comment), "abc");
}

TEST(Value, UrlGivesTheUrlNotTheDescription) {
  TagEngine engine;
  readFrames(engine, frame("WXXX", concat({{0}, bytesOf("home"), {0}, bytesOf("http://x")})));
  EXPECT_EQ(engine.value(FrameId::Url), "http://x");
}

const std::string kJapanese = "\u65E5\u672C\u8A9E";
const std::string kBjork = "Bj\u00F6rk";
const Bytes kJapaneseLe = {0xE5, 0x65, 0x2C, 0x67, 0x9E, 0x8A};
const Bytes kJapaneseBe = {0x65, 0xE5, 0x67, 0x2C, 0x8A, 0x9E};
const Bytes kBjorkLe = {'B', 0, 'j', 0, 0xF6, 0, 'r', 0, 'k', 0};
const Bytes kBjorkBe = {0, 'B', 0, 'j', 0, 0xF6, 0, 'r', 0, 'k'};
const Bytes kLeMark = {0xFF, 0xFE};
const Bytes kBeMark = {0xFE, 0xFF};
const Bytes kEnd = {0, 0};

// A UTF-16 comment body: encoding 1, language, description, text.
Bytes utf16Comment(const Bytes& description, const Bytes& text) {
  return concat({{1}, bytesOf("jpn"), description, text});
}

struct StoredValue {
  const char* name;
  Bytes frame;
  FrameId id;
  std::string value;  // UTF-8
};

class StoredText : public ::testing::TestWithParam<StoredValue> {};

TEST_P(StoredText, ReadsAsUtf8) {
  TagEngine engine;
  readFrames(engine, GetParam().frame);
  EXPECT_EQ(engine.value(GetParam().id), GetParam().value);
  EXPECT_EQ(readTagValues(tag(GetParam().frame)).texts[frameIndex(GetParam().id)], GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, StoredText,
    ::testing::Values(
        StoredValue{"TextLittleEndian", frame("TIT2", concat({{1}, kLeMark, kJapaneseLe, kEnd})), FrameId::Title, kJapanese},
        StoredValue{"TextBigEndian", frame("TPE1", concat({{1}, kBeMark, kBjorkBe, kEnd})), FrameId::Artist, kBjork},
        StoredValue{"CommentLittleEndian", frame("COMM", utf16Comment(concat({kLeMark, kEnd}), concat({kLeMark, kBjorkLe, kEnd}))),
                    FrameId::Comment, kBjork},
        StoredValue{"CommentBigEndian", frame("COMM", utf16Comment(concat({kBeMark, kEnd}), concat({kBeMark, kJapaneseBe, kEnd}))),
                    FrameId::Comment, kJapanese},
        // A comment's text without its own mark is in its description's order.
        StoredValue{"CommentTextWithoutMarkBigEndian", frame("COMM", utf16Comment(concat({kBeMark, kEnd}), concat({kBjorkBe, kEnd}))),
                    FrameId::Comment, kBjork},
        StoredValue{"CommentTextWithoutMarkLittleEndian",
                    frame("COMM", utf16Comment(concat({kLeMark, {'d', 0}, kEnd}), kJapaneseLe)), FrameId::Comment, kJapanese},
        StoredValue{"CodePageBytes", frame("TALB", textBody("Caf\xE9")), FrameId::Album, "Caf\u00E9"},
        // Not the UTF-16 it claims: the bytes one per character, NULs made spaces.
        StoredValue{"TextWithoutMark", frame("TIT2", concat({{1}, kBjorkLe})), FrameId::Title, "B j \u00F6 r k"},
        StoredValue{"OddByte", frame("TIT2", {1, 0xFF, 0xFE, 'A', 0, 'B'}), FrameId::Title, "\u00FF\u00FEA B"},
        StoredValue{"LoneSurrogate", frame("TIT2", {1, 0xFF, 0xFE, 0x00, 0xD8, 'A', 0}), FrameId::Title,
                    "\u00FF\u00FE \u00D8A"},
        // A URL is single-byte text whatever the encoding byte.
        StoredValue{"UrlOfEncodingOne", frame("WXXX", concat({{1}, kLeMark, kEnd, kLeMark, {'A', 0}})), FrameId::Url,
                    "\u00FF\u00FEA"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameValue, NumbersOutsideTheTwelveReadEmptyAndChangeNothing) {
  TagEngine engine;
  readFrames(engine, frame("TIT2", textBody("t")));
  for (int32_t id : {0, 13, -1}) {
    EXPECT_EQ(engine.value(static_cast<FrameId>(id)), "") << id;
    engine.setValue(static_cast<FrameId>(id), "x");
  }
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TIT2"}));
}

TEST(Value, MissingFrameReadsEmpty) {
  TagEngine engine;
  EXPECT_EQ(engine.value(FrameId::Artist), "");
}

TEST(SetValue, SetThenGetGivesTheValueBack) {
  TagEngine engine;
  engine.setValue(FrameId::Title, "abc");
  EXPECT_EQ(engine.value(FrameId::Title), "abc");
  EXPECT_EQ(framesOf(engine)[0].second, "abc\0"s);
}

struct AddedFrame {
  FrameId id;
  std::string value;
  std::string code;
  Bytes body;
};

class MissingFrameAdded : public ::testing::TestWithParam<AddedFrame> {};

TEST_P(MissingFrameAdded, WithTheNewObjectsDefaults) {
  const AddedFrame& c = GetParam();
  TagEngine engine;
  engine.setValue(FrameId::Title, "t");
  engine.setValue(c.id, c.value);
  ASSERT_EQ(engine.frames().count(), 2);
  EXPECT_EQ(engine.frames().item(2)->code(), c.code);
  EXPECT_EQ(engine.frames().item(2)->serialize(), c.body);
  EXPECT_EQ(engine.frames().item(2)->flags(), (std::array<uint8_t, 2>{0, 0}));
  EXPECT_EQ(engine.value(c.id), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MissingFrameAdded,
    ::testing::Values(AddedFrame{FrameId::Comment, "Hi", "COMM", {0, 0, 0, 0, 0, 'H', 'i', 0}},
                      AddedFrame{FrameId::Url, "ab", "WXXX", {0, 0, 'a', 'b', 0}},
                      AddedFrame{FrameId::Copyright, "", "TCOP", {0, 0}},
                      AddedFrame{FrameId::Year, "2005", "TYER", {0, '2', '0', '0', '5', 0}}));

TEST(SetValue, SavingOrderIsTheOrderOfTheCalls) {
  TagEngine engine;
  for (int32_t id = 1; id <= 12; ++id) engine.setValue(static_cast<FrameId>(id), "");
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM",
                                                       "TOPE", "TCOP", "WXXX", "TENC"}));
}

TEST(SetValue, ValueTheCodePageHoldsTurnsAUtf16FrameToEncodingZero) {
  TagEngine engine;
  readFrames(engine, frame("TYER", {1, 0xFF, 0xFE, 0x41, 0x00, 0x00, 0x00}));
  engine.setValue(FrameId::Year, "2005");
  EXPECT_EQ(engine.frames().item(1)->serialize(), (Bytes{0, '2', '0', '0', '5', 0}));
}

}  // namespace
}  // namespace tagdeck::tagv2
