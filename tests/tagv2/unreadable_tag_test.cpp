#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_contents.h"
#include "support/byte_builders.h"
#include "tagv2/tag_engine.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

const Bytes kTitle = frame("TIT2", textBody("Title"));
const Bytes kPicture = frame("PICT", Bytes(40, 1));

struct OldTagCase {
  const char* name;
  Bytes oldTag;
  uint64_t dropped;  // 0: nothing is lost, so the write goes through without being told
  Bytes kept;        // the frames of the new tag
};

// A save never drops what it cannot read unless told to, and then says how much it dropped.
class OldTagBeyondReading : public ::testing::TestWithParam<OldTagCase> {};

TEST_P(OldTagBeyondReading, FailsTheWriteOrIsDroppedOnRequest) {
  const OldTagCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.file("song.mp3");
  const Bytes old = concat({c.oldTag, audioPart()});
  writeFile(path, old);
  TagEngine engine;
  engine.read(old);

  std::optional<RuntimeError> failure = engine.write(path, false);
  if (c.dropped > 0) {
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), errPathFileAccess);
    EXPECT_EQ(failure->description(),
              "its RE3v2 tag cannot be read to its end (" + std::to_string(c.dropped) + " bytes would be lost)");
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"song.mp3"}));
    failure = engine.write(path, false, true);
  }
  ASSERT_TRUE(succeeded(failure));
  EXPECT_EQ(engine.droppedBytes(), c.dropped);
  EXPECT_EQ(readFile(path), concat({paddedTag(c.kept), audioPart()}));
}

INSTANTIATE_TEST_SUITE_P(
    OldTags, OldTagBeyondReading,
    ::testing::Values(
        // The modelled frames read before the stop stay, then the carried ones.
        OldTagCase{"RefusedModelledFrame",
                   tag(concat({kPicture, kTitle, frame("COMM", {0, 'e', 'n'}), frame("XPRV", bytesOf("unreached")), zeros(20)})),
                   13 + 19 + 20, concat({kTitle, kPicture})},
        OldTagCase{"JunkAfterTheFrames", tag(concat({kPicture, bytesOf("junk after the frames")})), 21, kPicture},
        OldTagCase{"FrameOfSizeZeroBeforeMore",
                   tag(concat({kPicture, frameHeader("XPRV", coded(0)), frame("XPRV", bytesOf("unreached"))})), 10 + 19,
                   kPicture},
        OldTagCase{"BodyPastTheTagEnd", tag(concat({kPicture, frameHeader("TALB", coded(50)), textBody("short")})), 16,
                   kPicture},
        OldTagCase{"PaddingThenAFrame", tag(concat({kPicture, zeros(10), kTitle})), 10 + 16, kPicture},
        OldTagCase{"VersionTwo", tag(kPicture, 2), 50, {}},
        OldTagCase{"VersionFour", tag(kPicture, 4), 50, {}},
        OldTagCase{"VersionTwoAllZero", tag(zeros(50), 2), 0, {}},
        OldTagCase{"VersionFourAllZero", tag(zeros(30), 4), 0, {}},
        OldTagCase{"PaddingAfterTheLastFrame", tag(concat({kPicture, zeros(100)})), 0, kPicture},
        OldTagCase{"EndsWithTheLastFrame", tag(kPicture), 0, kPicture}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
