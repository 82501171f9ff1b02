/*
 * Checks the text helpers behind the display: byte sizes as B, kB or MB, and lengths as minutes
 * with padded seconds, built from a number or from text. It also checks the decimal conversion and
 * the error numbers it raises, which errorNumberOf reads back.
 */
#include <gtest/gtest.h>

#include "control/display_texts.h"
#include "tagdeck/error.h"
#include "support/errors.h"

namespace tagdeck {
namespace {

struct SizeCase {
  int32_t bytes;
  const char* text;
};

// kB starts at 1000 bytes, yet the divisor is 1024 and digits are cut rather than rounded. So 1000
// / 1024 = 0.976... gives 0.97, and INT32_MAX / 1048576 = 2047.999... gives 2047.99. Trailing
// zeros go, so 2048 gives "2 kB".
TEST(SizeText, CutsToTwoDecimalsWithDecimalThresholdsAndBinaryDivisors) {
  const SizeCase cases[] = {
      {0, "0 B"},           {999, "999 B"},        {1000, "0.97 kB"},     {1500, "1.46 kB"},
      {2048, "2 kB"},       {1126, "1.09 kB"},     {1536, "1.5 kB"},      {999999, "976.56 kB"},
      {1000000, "0.95 MB"}, {3500000, "3.33 MB"},  {5000000, "4.76 MB"},  {1764044, "1.68 MB"},
      {1048576, "1 MB"},    {INT32_MAX, "2047.99 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeText(c.bytes, "."), c.text) << c.bytes;
}

TEST(SizeText, UsesTheGivenDecimalSeparator) {
  EXPECT_EQ(sizeText(3500000, ","), "3,33 MB");
  EXPECT_EQ(sizeText(2048, ","), "2 kB");
}

struct LengthCase {
  int32_t seconds;
  const char* text;
};

// Minutes never fold into hours: 3600 gives "60:00", and INT32_MAX = 35791394 × 60 + 7.
TEST(MinutesSeconds, KeepsMinutesUnfoldedAndPadsSeconds) {
  const LengthCase cases[] = {
      {150, "2:30"},   {210, "3:30"},   {65, "1:05"},          {59, "0:59"},          {0, "0:00"},
      {3600, "60:00"}, {125, "2:05"},   {600, "10:00"},        {89, "1:29"},          {90, "1:30"},
      {40000, "666:40"}, {32791, "546:31"}, {INT32_MAX, "35791394:07"},
  };
  for (const auto& c : cases) EXPECT_EQ(minutesSecondsText(c.seconds), c.text) << c.seconds;
}

TEST(MinutesSeconds, TextWithoutAWholeNumberGivesNoLength) {
  EXPECT_EQ(minutesSecondsText(std::string_view("210")), "3:30");
  EXPECT_EQ(minutesSecondsText(std::string_view("")), "");
  EXPECT_EQ(minutesSecondsText(std::string_view("abc")), "");
  // Eleven digits exceed int32, so, like empty text or letters, they give an empty length rather
  // than an error.
  EXPECT_EQ(minutesSecondsText(std::string_view("99999999999")), "");
}

int errorOf(std::string_view text) {
  return tagdeck::testing::errorNumberOf([&] { decimalTextToInt32(text); });
}

TEST(DecimalText, ConvertsNumbersAndRejectsTheRest) {
  EXPECT_EQ(decimalTextToInt32("44100"), 44100);
  // Surrounding spaces are allowed and "2.5" gives 2. A space inside, a lone sign or empty text is
  // a type mismatch, and 2147483648, one past INT32_MAX, overflows.
  EXPECT_EQ(decimalTextToInt32(" -7 "), -7);
  EXPECT_EQ(decimalTextToInt32("2.5"), 2);
  EXPECT_EQ(errorOf(""), errTypeMismatch);
  EXPECT_EQ(errorOf("44 100"), errTypeMismatch);
  EXPECT_EQ(errorOf("-"), errTypeMismatch);
  EXPECT_EQ(errorOf("2147483648"), errOverflow);
}

}  // namespace
}  // namespace tagdeck
