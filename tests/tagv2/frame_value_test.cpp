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
  EXPECT_EQ(framesOf(engine)[0].second, "changed\0"s);
  EXPECT_EQ(framesOf(engine)[1].second, "second");
  EXPECT_EQ(engine.frames().count(), 2);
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

TEST(SetValue, ParsedEncodingSurvivesANewValue) {
  TagEngine engine;
  readFrames(engine, frame("TYER", {1, 0xFF, 0xFE, 0x41, 0x00}));
  engine.setValue(FrameId::Year, "2005");
  EXPECT_EQ(engine.frames().item(1)->serialize(), (Bytes{1, '2', '0', '0', '5', 0}));
}

}  // namespace
}  // namespace tagdeck::tagv2
