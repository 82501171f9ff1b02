/*
 * Tests the size codec and shift. encodeSize writes a value into the first four bytes of a buffer
 * as 7-bit groups, and decodeSize reads four bytes back. shift multiplies or divides by a power of
 * two, with rounding and range checks. The tables pin exact bytes and results, including
 * truncation of negative and oversized values, bytes read with bit 7 set and extra bytes left
 * alone. Errors for a short buffer, overflow and a zero divisor are checked by number and source.
 */
#include "tagv2/size_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "support/errors.h"
#include "tagdeck/error.h"

namespace tagdeck::tagv2 {
namespace {

using tagdeck::testing::raisedError;

using SizeBytes = std::array<uint8_t, 4>;

SizeBytes encoded(int32_t value) {
  // The buffer starts as 0xEE in every byte, so any byte the encoder failed to write would show in
  // the result.
  SizeBytes bytes{0xEE, 0xEE, 0xEE, 0xEE};
  encodeSize(value, bytes);
  return bytes;
}

struct SizeCase {
  int32_t value;
  SizeBytes bytes;
};

class SevenBitWriting : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SevenBitWriting, PutsSevenBitsInEachByteMostSignificantFirst) {
  EXPECT_EQ(encoded(GetParam().value), GetParam().bytes);
}

// 200 = 1*128 + 72 gives bytes 0x01, 0x48, and 1000 = 7*128 + 104 gives 0x07, 0x68. For -200 the
// low group is -200 & 0x7F = 56 = 0x38, and -200/128 truncates to -1, masked to 0x7F. Larger
// divisors give 0.
INSTANTIATE_TEST_SUITE_P(Values, SevenBitWriting,
                         ::testing::Values(SizeCase{0, {0x00, 0x00, 0x00, 0x00}},
                                           SizeCase{127, {0x00, 0x00, 0x00, 0x7F}},
                                           SizeCase{128, {0x00, 0x00, 0x01, 0x00}},
                                           SizeCase{200, {0x00, 0x00, 0x01, 0x48}},
                                           SizeCase{257, {0x00, 0x00, 0x02, 0x01}},
                                           SizeCase{1000, {0x00, 0x00, 0x07, 0x68}},
                                           SizeCase{268435455, {0x7F, 0x7F, 0x7F, 0x7F}},
                                           // bits from bit 28 up are dropped
                                           SizeCase{268435456, {0x00, 0x00, 0x00, 0x00}},
                                           SizeCase{INT32_MAX, {0x7F, 0x7F, 0x7F, 0x7F}},
                                           // quotients truncate towards zero before the mask
                                           SizeCase{-1, {0x00, 0x00, 0x00, 0x7F}},
                                           SizeCase{-200, {0x00, 0x00, 0x7F, 0x38}},
                                           SizeCase{INT32_MIN, {0x00, 0x00, 0x00, 0x00}}));

class SevenBitReading : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SevenBitReading, WeighsEachWholeByte) { EXPECT_EQ(decodeSize(GetParam().bytes), GetParam().value); }

// Bytes weigh 2^21, 2^14, 2^7 and 1 without masking, so 0x80 last adds 128 and four 0xFF bytes
// give 255 * 2113665 = 538984575.
INSTANTIATE_TEST_SUITE_P(Values, SevenBitReading,
                         ::testing::Values(SizeCase{0, {0x00, 0x00, 0x00, 0x00}},
                                           SizeCase{257, {0x00, 0x00, 0x02, 0x01}},
                                           SizeCase{200, {0x00, 0x00, 0x01, 0x48}},
                                           SizeCase{268435455, {0x7F, 0x7F, 0x7F, 0x7F}},
                                           // bit 7 is not masked off
                                           SizeCase{128, {0x00, 0x00, 0x00, 0x80}},
                                           SizeCase{256, {0x00, 0x00, 0x01, 0x80}},
                                           SizeCase{538984575, {0xFF, 0xFF, 0xFF, 0xFF}}));

// Every value below 2^28 survives the round trip; the list includes the boundaries of each 7-bit
// group, such as 16383 and 16384.
TEST(SevenBitCoding, ReadingUndoesWritingBelowBit28) {
  for (int32_t value : {0, 1, 127, 128, 16383, 16384, 2097151, 2097152, 123456789, 268435455}) {
    EXPECT_EQ(decodeSize(encoded(value)), value);
  }
}

TEST(SevenBitCoding, ExtraBytesAreIgnored) {
  std::vector<uint8_t> bytes{0x00, 0x00, 0x01, 0x48, 0x99};
  // Only the first four bytes are read or written; the fifth byte, 0x99, stays as it was.
  EXPECT_EQ(decodeSize(bytes), 200);
  encodeSize(1000, bytes);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0x00, 0x07, 0x68, 0x99}));
}

TEST(SevenBitCoding, FewerThanFourBytesIsOutOfRangeUnderTheRoutinesSource) {
  std::vector<uint8_t> three{0x01, 0x02, 0x03};
  RuntimeError writing = raisedError([&] { encodeSize(5, three); });
  EXPECT_EQ(writing.number(), errSubscriptOutOfRange);
  EXPECT_EQ(writing.source(), "RE3v2Enums::LongToByte");
  EXPECT_EQ(writing.description(), "Subscript out of range");
  // A failed write leaves the short buffer exactly as it was.
  EXPECT_EQ(three, (std::vector<uint8_t>{0x01, 0x02, 0x03}));

  RuntimeError reading = raisedError([&] { decodeSize(three); });
  EXPECT_EQ(reading.number(), errSubscriptOutOfRange);
  EXPECT_EQ(reading.source(), "RE3v2Enums::ByteToLong");
  // An empty buffer fails with the same error number.
  EXPECT_EQ(raisedError([] { decodeSize({}); }).number(), errSubscriptOutOfRange);
}

constexpr ShiftDirection kLeft = ShiftDirection::Left;
constexpr ShiftDirection kRight = ShiftDirection::Right;
// A direction number that names neither way.
constexpr ShiftDirection otherDirection(int32_t number) { return static_cast<ShiftDirection>(number); }

struct ShiftCase {
  int32_t value;
  int32_t count;
  ShiftDirection direction;
  int32_t result;
};

class ShiftResult : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(ShiftResult, MultipliesOrDividesByAPowerOfTwo) {
  const ShiftCase& c = GetParam();
  EXPECT_EQ(shift(c.value, c.count, c.direction), c.result);
}

// 1000/2^7 = 7.8 truncates to 7, -1000 gives -7, and INT32_MIN/2^30 gives -2. A negative count on
// Left multiplies by 0.5: 1.5 rounds to 2, 2.5 to 2 and 3.5 to 4. Count 5000 raises nothing when
// the direction is neither way, unlike with Left.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftResult,
                         ::testing::Values(ShiftCase{3, 4, kLeft, 48}, ShiftCase{1, 30, kLeft, 1073741824},
                                           ShiftCase{-1, 31, kLeft, INT32_MIN}, ShiftCase{0, 5000, otherDirection(3), 0},
                                           // towards lower bits truncates towards zero
                                           ShiftCase{1000, 7, kRight, 7}, ShiftCase{-1000, 7, kRight, -7},
                                           ShiftCase{INT32_MIN, 30, kRight, -2}, ShiftCase{INT32_MAX, 0, kRight, INT32_MAX},
                                           // halves round to the even neighbour
                                           ShiftCase{3, -1, kLeft, 2}, ShiftCase{5, -1, kLeft, 2}, ShiftCase{7, -1, kLeft, 4},
                                           // any other direction gives 0
                                           ShiftCase{12345, 3, otherDirection(0), 0}, ShiftCase{12345, 3, otherDirection(3), 0},
                                           ShiftCase{12345, 3, otherDirection(-1), 0}));

struct ShiftFailure {
  int32_t value;
  int32_t count;
  ShiftDirection direction;
  int32_t number;
};

class ShiftError : public ::testing::TestWithParam<ShiftFailure> {};

// Only the number and the source are compared, not the description.
TEST_P(ShiftError, IsRaisedUnderTheShiftSource) {
  const ShiftFailure& c = GetParam();
  RuntimeError error = raisedError([&] { shift(c.value, c.count, c.direction); });
  EXPECT_EQ(error.number(), c.number);
  EXPECT_EQ(error.source(), "Shift");
}

// 1*2^31, -2*2^31 and INT32_MAX*2 leave the int32 range. Right with count 31 needs the divisor
// 2^31, which does not fit, and count -1 gives the divisor 0.5, which rounds to 0.
INSTANTIATE_TEST_SUITE_P(Cases, ShiftError,
                         ::testing::Values(ShiftFailure{1, 31, kLeft, errOverflow}, ShiftFailure{-2, 31, kLeft, errOverflow},
                                           ShiftFailure{INT32_MAX, 1, kLeft, errOverflow},
                                           // the power itself leaves the double range
                                           ShiftFailure{0, 5000, kLeft, errOverflow},
                                           ShiftFailure{1, INT32_MAX, kLeft, errOverflow},
                                           // the divisor must fit a signed 32-bit number
                                           ShiftFailure{1, 31, kRight, errOverflow},
                                           ShiftFailure{1, INT32_MAX, kRight, errOverflow},
                                           // a fractional divisor rounds to 0
                                           ShiftFailure{1, -1, kRight, errDivisionByZero},
                                           ShiftFailure{1, INT32_MIN, kRight, errDivisionByZero}));

}  // namespace
}  // namespace tagdeck::tagv2
