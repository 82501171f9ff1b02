#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "tag_bytes.h"
#include "tagv2/clsTv2.h"

namespace tagdeck::tagtest {
namespace {

using namespace std::string_literals;
using testing::TempDir;
using testing::writeFile;

// An engine that has read a tag of the given frames.
void readFrames(clsTv2& engine, const TempDir& dir, const Bytes& frames) {
  writeFile(dir.file("a.mp3"), tag(frames));
  engine.readtag(dir.file("a.mp3"));
}

TEST(GetFrameValue, FirstOfTwoFramesWins) {
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, concat({frame("TIT2", textBody("first")), frame("TIT2", textBody("second"))}));
  EXPECT_EQ(engine.getframevalue(fidTitle), "first");

  engine.setframevalue(fidTitle, "changed");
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
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, frame("TALB", textBody(GetParam().stored)));
  EXPECT_EQ(engine.getframevalue(fidAlbum), GetParam().cleaned);
}

INSTANTIATE_TEST_SUITE_P(Values, ValueCleaning,
                         ::testing::Values(CleanCase{"abc\0"s, "abc"}, CleanCase{"  a\0b  "s, "a b"},
                                           CleanCase{" \0 \0"s, ""}, CleanCase{"\0\0lead"s, "lead"},
                                           CleanCase{"in\0\0side"s, "in  side"}, CleanCase{"plain", "plain"}));

TEST(GetFrameValue, CommentGivesItsTextNotDescriptionOrLanguage) {
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, frame("COMM", concat({{0}, bytesOf("eng"), bytesOf("desc"), {0}, bytesOf("abc"), {0}})));
  EXPECT_EQ(engine.getframevalue(fidComment), "abc");
}

TEST(GetFrameValue, UrlGivesTheUrlNotTheDescription) {
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, frame("WXXX", concat({{0}, bytesOf("home"), {0}, bytesOf("http://x")})));
  EXPECT_EQ(engine.getframevalue(fidUrl), "http://x");
}

TEST(FrameValue, NumbersOutsideTheTwelveReadEmptyAndChangeNothing) {
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, frame("TIT2", textBody("t")));
  for (int32_t id : {0, 13, -1}) {
    EXPECT_EQ(engine.getframevalue(static_cast<eFrameId>(id)), "") << id;
    engine.setframevalue(static_cast<eFrameId>(id), "x");
  }
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TIT2"}));
}

TEST(GetFrameValue, MissingFrameReadsEmpty) {
  clsTv2 engine;
  EXPECT_EQ(engine.getframevalue(fidArtist), "");
}

TEST(SetFrameValue, SetThenGetGivesTheValueBack) {
  clsTv2 engine;
  engine.setframevalue(fidTitle, "abc");
  EXPECT_EQ(engine.getframevalue(fidTitle), "abc");
  EXPECT_EQ(framesOf(engine)[0].second, "abc\0"s);
}

struct AddedFrame {
  eFrameId id;
  std::string value;
  std::string code;
  Bytes body;
};

class MissingFrameAdded : public ::testing::TestWithParam<AddedFrame> {};

TEST_P(MissingFrameAdded, WithTheNewObjectsDefaults) {
  const AddedFrame& c = GetParam();
  clsTv2 engine;
  engine.setframevalue(fidTitle, "t");
  engine.setframevalue(c.id, c.value);
  ASSERT_EQ(engine.frames().count(), 2);
  EXPECT_EQ(engine.frames().item(2)->frameid(), c.code);
  EXPECT_EQ(bodyOf(engine.frames().item(2)), c.body);
  ByteArray flags;
  engine.frames().item(2)->getflags(flags);
  EXPECT_EQ(flags, (ByteArray{0, 0}));
  EXPECT_EQ(engine.getframevalue(c.id), c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MissingFrameAdded,
    ::testing::Values(AddedFrame{fidComment, "Hi", "COMM", {0, 0, 0, 0, 0, 'H', 'i', 0}},
                      AddedFrame{fidUrl, "ab", "WXXX", {0, 0, 'a', 'b', 0}},
                      AddedFrame{fidCopyright, "", "TCOP", {0, 0}},
                      AddedFrame{fidYear, "2005", "TYER", {0, '2', '0', '0', '5', 0}}));

TEST(SetFrameValue, SavingOrderIsTheOrderOfTheCalls) {
  clsTv2 engine;
  for (int32_t id = 1; id <= 12; ++id) engine.setframevalue(static_cast<eFrameId>(id), "");
  EXPECT_EQ(codesOf(engine), (std::vector<std::string>{"TRCK", "TIT2", "TPE1", "TALB", "TYER", "TCON", "COMM", "TCOM",
                                                       "TOPE", "TCOP", "WXXX", "TENC"}));
}

TEST(SetFrameValue, ParsedEncodingSurvivesANewValue) {
  TempDir dir;
  clsTv2 engine;
  readFrames(engine, dir, frame("TYER", {1, 0xFF, 0xFE, 0x41, 0x00}));
  engine.setframevalue(fidYear, "2005");
  EXPECT_EQ(bodyOf(engine.frames().item(1)), (Bytes{1, '2', '0', '0', '5', 0}));
}

}  // namespace
}  // namespace tagdeck::tagtest
