/*
 * Tests walkFrames on frame sizes that can be read two ways: as 7-bit groups with each byte taken
 * whole, or as a plain 32-bit number. Each case puts a ZZZ1 header with chosen size bytes before
 * filler that cannot pass for a frame. The walk takes the reading whose end lands cleanly on the
 * tag's end, on zero padding or on a valid frame header. When both readings land, or neither does,
 * the 7-bit reading wins. The callback records each frame reached and checks that its stored span
 * is the header followed directly by the body.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_walk.h"

namespace tagdeck::tagv2 {
namespace {

using namespace tagdeck::testing;

// Size bytes and what they say: 7-bit groups (bytes taken whole) and plain 32-bit.
const Bytes kSize256Or512 = {0, 0, 2, 0};
// As 7-bit groups 1*128 + 0x2C = 172; as a plain number 256 + 44 = 300.
const Bytes kSize172Or300 = {0, 0, 1, 0x2C};
// A single byte below 256 reads the same both ways, 200.
const Bytes kSize200Both = {0, 0, 0, 200};
// 0x7F*128 = 16256 as 7-bit groups and 0x7F*256 = 32512 plain.
const Bytes kSize16256Or32512 = {0, 0, 0x7F, 0};

// Bytes that are neither zero nor a frame code, so no size lands cleanly inside them.
Bytes filler(std::size_t count) { return Bytes(count, 0xEE); }

Bytes first(const Bytes& sizeBytes) { return frameHeader("ZZZ1", sizeBytes); }

using Reached = std::vector<std::pair<std::string, std::size_t>>;  // code, body length

// readTo is the offset where the walk stopped; each frame adds its 10-byte header and its body,
// e.g. 10 + 256 = 266.
struct SizeCase {
  const char* name;
  Bytes body;
  Reached reached;
  std::size_t readTo;
  // unheld is added to the declared length, so a plain reading can land on zero padding counted
  // beyond the end of the buffer.
  int32_t unheld = 0;  // declared bytes the file does not hold
};

class FrameSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FrameSize, IsTheReadingThatLandsCleanly) {
  const SizeCase& c = GetParam();
  Reached reached;
  const std::size_t readTo =
      walkFrames(c.body, static_cast<int32_t>(c.body.size()) + c.unheld, [&](const WalkedFrame& walked) {
        reached.emplace_back(walked.header.code, walked.body.size());
        EXPECT_EQ(walked.stored.size(), kFrameHeaderLength + walked.body.size());
        EXPECT_EQ(walked.stored.data() + kFrameHeaderLength, walked.body.data());
        return true;
      });
  EXPECT_EQ(reached, c.reached);
  EXPECT_EQ(readTo, c.readTo);
}

// After the 266 bytes of ZZZ1, the TIT2 frame of 10 + 2 bytes brings readTo to 278. Lower-case
// codes, and a code with fewer than ten bytes left, do not count as landing, so the walk stops
// after ZZZ1 at 10 + 172 = 182. Both readings of 0x7F00 overrun the 100 filler bytes, so no frame
// is reached and readTo is 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FrameSize,
    ::testing::Values(
        SizeCase{"SevenBitOnlyLandsOnTheEnd", concat({first(kSize256Or512), filler(256)}), {{"ZZZ1", 256}}, 266},
        SizeCase{"SevenBitOnlyLandsOnZeros", concat({first(kSize256Or512), filler(256), zeros(100)}), {{"ZZZ1", 256}}, 266},
        SizeCase{"SevenBitOnlyLandsOnACode",
                 concat({first(kSize256Or512), filler(256), textFrame("TIT2", "x")}),
                 {{"ZZZ1", 256}, {"TIT2", 2}},
                 278},
        SizeCase{"BothLandSevenBitWins",
                 concat({first(kSize256Or512), filler(256), frame("AB12", filler(246))}),
                 {{"ZZZ1", 256}, {"AB12", 246}},
                 522},
        SizeCase{"PlainOnlyLandsOnTheEnd", concat({first(kSize172Or300), filler(300)}), {{"ZZZ1", 300}}, 310},
        SizeCase{"PlainOnlyLandsOnZeros", concat({first(kSize172Or300), filler(300), zeros(40)}), {{"ZZZ1", 300}}, 310},
        SizeCase{"PlainOnlyLandsOnZerosTheFileLacks", concat({first(kSize172Or300), filler(300)}), {{"ZZZ1", 300}}, 310, 40},
        SizeCase{"PlainOnlyLandsOnACodeWithDigits",
                 concat({first(kSize172Or300), filler(300), frame("XY12", filler(5))}),
                 {{"ZZZ1", 300}, {"XY12", 5}},
                 325},
        SizeCase{"BothAgreeWithoutLanding",
                 concat({first(kSize200Both), filler(200), bytesOf("lower case junk!")}),
                 {{"ZZZ1", 200}},
                 210},
        // Neither lands: the 7-bit reading stands and the walk stops where it always did.
        SizeCase{"NeitherLandsOnALowerCaseCode",
                 concat({first(kSize172Or300), filler(300), frame("tit2", filler(5))}),
                 {{"ZZZ1", 172}},
                 182},
        SizeCase{"NeitherLandsOnACodeWithFewerThanTenBytes",
                 concat({first(kSize172Or300), filler(300), bytesOf("TIT2xxxx")}),
                 {{"ZZZ1", 172}},
                 182},
        SizeCase{"NeitherLandsBothRunPastTheEnd", concat({first(kSize16256Or32512), filler(100)}), {}, 0}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace tagdeck::tagv2
