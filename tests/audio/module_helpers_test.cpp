/*
 * Tests the small helpers that mod1 exposes: an inclusive byte range test, the every-third-second
 * rule, the Xing length estimate with its text results and its error numbers, ConvertBase and
 * FloatMod. Failures are read as error numbers through errorNumberOf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "audio/mod1.h"
#include "tagdeck/error.h"
#include "support/errors.h"

namespace tagdeck {
namespace {

using tagdeck::testing::errorNumberOf;


TEST(ByteInRange, IncludesBothEnds) {
  EXPECT_TRUE(ByteInRange(242, 242, 247));
  EXPECT_TRUE(ByteInRange(247, 242, 247));
  EXPECT_TRUE(ByteInRange(255, 250, 255));
  EXPECT_TRUE(ByteInRange(0, 0, 0));
  EXPECT_FALSE(ByteInRange(241, 242, 247));
  EXPECT_FALSE(ByteInRange(248, 242, 247));
  // A lower bound above the upper bound admits no byte at all.
  EXPECT_FALSE(ByteInRange(5, 6, 4));
}

TEST(IsThirdSecond, IsOneForMultiplesOfThree) {
  struct Case {
    int32_t second;
    int32_t expected;
  };
  for (Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{-3, 1}, Case{-4, 0}, Case{2'147'483'646, 1},
                 Case{std::numeric_limits<int32_t>::min(), 0}}) {
    // The sign does not matter: -3 counts and -4 does not. The int32 minimum is 3 * -715,827,882 -
    // 2, so it is not a multiple of 3 and gives 0.
    EXPECT_EQ(IsThirdSecond(c.second), c.expected) << c.second;
  }
}

TEST(XingEstimate, WorkedFrameCountsAndAverages) {
  struct Case {
    int32_t frameCount;
    uint64_t fileLength;
    const char* seconds;
    const char* bitrate;
  };
  // Worked case for 10000 frames: 57 frames count no time, leaving 9943. Every three seconds take
  // 38+38+39 = 115 frames, so 86 blocks give 258 seconds and use 9890. The remaining 53 frames
  // reach second 260. The bitrate is 4,000,000*8 / 260,000 = 123. With 96 frames, 39 remain, which
  // spills one frame into a second second, so the result is 2 seconds and 128,000 / 2,000 = 64.
  for (Case c : {Case{10000, 4'000'000, "260", "123"}, Case{58, 1000, "1", "8"}, Case{95, 16000, "1", "128"},
                 Case{96, 16000, "2", "64"}, Case{0xFFFFFF, 268'435'455, "437665", "4"}}) {
    XingEstimate estimate = EstimateXingLengthForSize(c.fileLength, c.frameCount);
    EXPECT_EQ(estimate.Seconds, c.seconds) << c.frameCount;
    EXPECT_EQ(estimate.Bitrate, c.bitrate) << c.frameCount;
  }
}

TEST(XingEstimate, CountsThirtyEightFramesASecondAndThirtyNineEveryThird) {
  // The rule second by second, as a reference for every count a file can carry up to 20000.
  for (int32_t frameCount = 0; frameCount <= 20000; ++frameCount) {
    // Restates the rule by simulation: 57 frames count nothing, then each second uses 38 frames
    // and every third second uses 39. A count that stops partway into a second still counts that
    // second.
    int32_t remaining = frameCount - 57;
    int32_t seconds = 0;
    while (remaining > 0) {
      ++seconds;
      remaining -= 38 + (seconds % 3 == 0 ? 1 : 0);
    }
    // Counts of 57 or fewer give 0 seconds, which raise division by zero in the estimator, so they
    // are left to the next test.
    if (seconds == 0) continue;
    // The file length is fixed because only the seconds are compared here.
    ASSERT_EQ(EstimateXingLengthForSize(1'000'000, frameCount).Seconds, std::to_string(seconds)) << frameCount;
  }
}

TEST(XingEstimate, FailsAsThe32BitArithmeticDoes) {
  struct Case {
    int32_t frameCount;
    uint64_t fileLength;
    int32_t error;
  };
  // With 57 frames or fewer the length is 0 seconds and the bitrate divides by it. 268,435,456 * 8
  // is 2^31, one past the int32 maximum, so any file of that size or more overflows. The counts at
  // both ends of the int32 range overflow as well.
  for (Case c : {Case{57, 1000, errDivisionByZero}, Case{0, 1000, errDivisionByZero},
                 Case{-5, 1000, errDivisionByZero}, Case{10000, 268'435'456, errOverflow},
                 Case{57, 268'435'456, errOverflow}, Case{10000, uint64_t{1} << 40, errOverflow},
                 Case{std::numeric_limits<int32_t>::min(), 1000, errOverflow},
                 Case{std::numeric_limits<int32_t>::max(), 1000, errOverflow}}) {
    EXPECT_EQ(errorNumberOf([&] { EstimateXingLengthForSize(c.fileLength, c.frameCount); }), c.error)
        << c.frameCount << " " << c.fileLength;
  }
}

TEST(ConvertBase, RewritesWholeNumbersOrSaysError) {
  struct Case {
    const char* text;
    int16_t from;
    int16_t to;
    const char* expected;
  };
  for (Case c : {Case{"0", 10, 16, "0"}, Case{"64", 10, 16, "40"}, Case{"17", 10, 16, "11"},
                 Case{"128", 10, 16, "80"}, Case{"255", 10, 16, "FF"}, Case{"0064", 10, 16, "40"},
                 Case{"ff", 16, 10, "255"}, Case{"Zz", 36, 10, "1295"}, Case{"10", 10, 2, "1010"},
                 Case{"4294967295", 10, 36, "1Z141Z3"}, Case{"0", 10, 1, "0"}, Case{"", 10, 16, "Error"},
                 Case{"12", 1, 16, "Error"}, Case{"12", 37, 16, "Error"}, Case{"12", 10, 0, "Error"},
                 Case{"12", 10, 37, "Error"}, Case{"19", 8, 10, "Error"}, Case{"1-2", 10, 16, "Error"},
                 Case{" 1", 10, 16, "Error"}, Case{"1.5", 10, 16, "Error"}, Case{"\xC4", 36, 10, "Error"}}) {
    // "4294967295" is the unsigned 32-bit maximum; it converts to base 36 without error.
    EXPECT_EQ(ConvertBase(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
  }
}

TEST(ConvertBase, NeverLoopsOrIndexesOutsideTheDigits) {
  // Base 1 has no digits for a value above 0; a text too long for a double has no value.
  EXPECT_EQ(ConvertBase("5", 10, 1), "Error");
  // Past the double range, a text of digits has no value, so the result is "Error" and not a wrong
  // number.
  EXPECT_EQ(ConvertBase(std::string(400, '9'), 10, 16), "Error");
  std::string huge = ConvertBase("1" + std::string(40, '0'), 10, 7);
  EXPECT_TRUE(huge == "Error" || huge.find_first_not_of("0123456") == std::string::npos) << huge;
}

TEST(FloatMod, TakesTheRemainderTowardsMinusInfinity) {
  struct Case {
    double a;
    double b;
    double expected;
  };
  for (Case c : {Case{7, 3, 1}, Case{-7, 3, 2}, Case{7, -3, -2}, Case{7.5, 2, 1.5}, Case{0, 5, 0}, Case{64, 16, 0}}) {
    // The remainder follows the divisor's sign: -7 mod 3 is 2, and 7 mod -3 is -2.
    EXPECT_DOUBLE_EQ(FloatMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
  }
  EXPECT_EQ(errorNumberOf([] { FloatMod(1, 0); }), errDivisionByZero);
  // 1e308 / 1e-308 exceeds the double range, so the quotient overflows before any remainder is
  // formed.
  EXPECT_EQ(errorNumberOf([] { FloatMod(1e308, 1e-308); }), errOverflow);
}

}  // namespace
}  // namespace tagdeck
