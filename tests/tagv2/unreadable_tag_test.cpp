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

std::size_t decodedSize(const Bytes& tag) {
  return std::size_t{tag[6]} << 21 | std::size_t{tag[7]} << 14 | std::size_t{tag[8]} << 7 | tag[9];
}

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
  // The new tag keeps the old one's room.
  EXPECT_EQ(built.tag.joined(), tagOfSize(c.kept, decodedSize(c.oldTag)));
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
        OldTagCase{"VersionTwoCompressed", tag(kPicture, 2, 0x40), 50, {}},
        OldTagCase{"VersionFive", tag(kPicture, 5), 50, {}},
        OldTagCase{"VersionFiveAllZero", tag(zeros(30), 5), 0, {}},
        OldTagCase{"ExtendedHeaderPastTheTag", tag(concat({{0, 0, 0x7F, 0x7F}, kPicture}), 4, 0x40), 54, {}},
        OldTagCase{"PaddingAfterTheLastFrame", tag(concat({kPicture, zeros(100)})), 0, kPicture},
        OldTagCase{"EndsWithTheLastFrame", tag(kPicture), 0, kPicture},
        // Declared bytes the old tag lacks count as zero.
        OldTagCase{"CutShortOfItsDeclaredSize", concat({tagHeader(500), kPicture, zeros(450)}), 0, kPicture}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
