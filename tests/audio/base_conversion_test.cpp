/*
 * Checks convertBase on whole-number texts and floatMod on doubles. A failure in floatMod is
 * expected as a raised RuntimeError that carries both an error number and the source name
 * "FloatMod".
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "audio/base_conversion.h"
#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::audio {
namespace {

using testing::raisedError;

TEST(ConvertBase, RewritesWholeNumbersOrSaysError) {
  struct Case {
    const char* text;
    int16_t from;
    int16_t to;
    const char* expected;
  };
  // Worked cases: "Zz" in base 36 is 35*36+35 = 1295, and leading zeros as in "0064" are accepted.
  // Bases run from 2 to 36, and target base 1 is accepted only for the value 0. A digit outside
  // its base, as in "19" in base 8, gives "Error", and so does any sign, space, point or empty
  // text.
  for (Case c : {Case{"0", 10, 16, "0"}, Case{"64", 10, 16, "40"}, Case{"17", 10, 16, "11"},
                 Case{"128", 10, 16, "80"}, Case{"255", 10, 16, "FF"}, Case{"0064", 10, 16, "40"},
                 Case{"ff", 16, 10, "255"}, Case{"Zz", 36, 10, "1295"}, Case{"10", 10, 2, "1010"},
                 Case{"4294967295", 10, 36, "1Z141Z3"}, Case{"0", 10, 1, "0"}, Case{"", 10, 16, "Error"},
                 Case{"12", 1, 16, "Error"}, Case{"12", 37, 16, "Error"}, Case{"12", 10, 0, "Error"},
                 Case{"12", 10, 37, "Error"}, Case{"19", 8, 10, "Error"}, Case{"1-2", 10, 16, "Error"},
                 Case{" 1", 10, 16, "Error"}, Case{"1.5", 10, 16, "Error"}, Case{"\xC4", 36, 10, "Error"}}) {
    EXPECT_EQ(convertBase(c.text, c.from, c.to), c.expected) << c.text << " " << c.from << "->" << c.to;
  }
}

TEST(ConvertBase, NeverLoopsOrIndexesOutsideTheDigits) {
  // Base 1 has no digits for a value above 0; a text too long for a double has no value.
  EXPECT_EQ(convertBase("5", 10, 1), "Error");
  // 400 nines is far above the largest double, about 1.8e308, so the text has no value.
  EXPECT_EQ(convertBase(std::string(400, '9'), 10, 16), "Error");
  std::string huge = convertBase("1" + std::string(40, '0'), 10, 7);
  // 1e40 may not convert exactly through a double, so either "Error" or a text made only of base-7
  // digits passes.
  EXPECT_TRUE(huge == "Error" || huge.find_first_not_of("0123456") == std::string::npos) << huge;
}

TEST(FloatMod, TakesTheRemainderTowardsMinusInfinity) {
  struct Case {
    double a;
    double b;
    double expected;
  };
  // The result takes the divisor's sign: -7 mod 3 is -7 - 3*floor(-7/3) = -7 + 9 = 2, and 7 mod -3
  // is 7 - 9 = -2.
  for (Case c : {Case{7, 3, 1}, Case{-7, 3, 2}, Case{7, -3, -2}, Case{7.5, 2, 1.5}, Case{0, 5, 0}, Case{64, 16, 0}}) {
    EXPECT_DOUBLE_EQ(floatMod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
  }
  const RuntimeError byZero = raisedError([] { floatMod(1, 0); });
  EXPECT_EQ(byZero.number(), errDivisionByZero);
  EXPECT_EQ(byZero.source(), "FloatMod");
  // 1e308 / 1e-308 would be 1e616, past the double range, so this case overflows instead of
  // returning a remainder.
  const RuntimeError tooLarge = raisedError([] { floatMod(1e308, 1e-308); });
  EXPECT_EQ(tooLarge.number(), errOverflow);
  EXPECT_EQ(tooLarge.source(), "FloatMod");
}

}  // namespace
}  // namespace tagdeck::audio
