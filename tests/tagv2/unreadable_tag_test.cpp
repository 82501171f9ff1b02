#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "support/errors.h"
#include "tagdeck/error.h"
#include "tagv2/tag_builder.h"
#include "written_tags.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

const Bytes kTitle = frame("TIT2", textBody("Title"));
const Bytes kPicture = frame("PICT", Bytes(40, 1));

struct OldTagCase {
  const char* name;
  Bytes oldTag;
  uint64_t dropped;  // 0: nothing is lost, so the tag is built without being told
  Bytes kept;        // the frames of the new tag
};

// A build never drops what it cannot read unless told to, and then says how much it dropped.
class OldTagBeyondReading : public ::testing::TestWithParam<OldTagCase> {};

TEST_P(OldTagBeyondReading, FailsTheBuildOrIsDroppedOnRequest) {
  const OldTagCase& c = GetParam();
  if (c.dropped > 0) {
    const RuntimeError error = raisedError([&] { buildTag(c.oldTag, {}, false); });
    EXPECT_EQ(error.number(), errPathFileAccess);
    EXPECT_EQ(error.source(), "buildTag");
    EXPECT_EQ(error.description(),
              "its RE3v2 tag cannot be read to its end (" + std::to_string(c.dropped) + " bytes would be lost)");
  }
  const BuiltTag built = buildTag(c.oldTag, {}, c.dropped > 0);
  EXPECT_EQ(built.droppedBytes, c.dropped);
  EXPECT_EQ(built.tag.joined(), paddedTag(c.kept));
}

INSTANTIATE_TEST_SUITE_P(
    OldTags, OldTagBeyondReading,
    ::testing::Values(
        // The frames read before the stop are carried.
        OldTagCase{"RefusedModelledFrame",
                   tag(concat({kPicture, kTitle, frame("COMM", {0, 'e', 'n'}), frame("XPRV", bytesOf("unreached")), zeros(20)})),
                   13 + 19 + 20, concat({kPicture, kTitle})},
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
        OldTagCase{"EndsWithTheLastFrame", tag(kPicture), 0, kPicture},
        // Declared bytes the old tag lacks count as zero.
        OldTagCase{"CutShortOfItsDeclaredSize", concat({tagHeader(500), kPicture}), 0, kPicture}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
