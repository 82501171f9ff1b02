/*
 * Tests the rounding helpers, which round halves to even and raise errOverflow with the
 * description "Overflow" outside the target range. It also checks that the C locale gives "." as
 * the decimal separator.
 */
#include <gtest/gtest.h>

#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

TEST(Numbers, RoundsHalvesToEven) {
  EXPECT_EQ(roundToInt16(2.5), 2);
  EXPECT_EQ(roundToInt16(3.5), 4);
  EXPECT_EQ(roundToInt16(-2.5), -2);
  EXPECT_EQ(roundToInt32(9.99), 10);
}

TEST(Numbers, OutOfRangeIsOverflow) {
  try {
    // The tie rounds to the even 32768, one above INT16_MAX, so it overflows.
    roundToInt16(32767.5);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), errOverflow);
    EXPECT_EQ(e.description(), "Overflow");
  }
  EXPECT_THROW(roundToInt32(2147483648.0), RuntimeError);
  // -2147483648.0 is exactly INT32_MIN, so it still fits.
  EXPECT_EQ(roundToInt32(-2147483648.0), INT32_MIN);
}

TEST(Numbers, CLocaleSeparatorIsPoint) {
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(decimalSeparator(), ".");
  // LC_ALL is removed so that later tests see the usual environment.
  unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tagdeck::platform
