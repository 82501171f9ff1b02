#include "tagv2/size_codec.h"

#include <cmath>

#include "platform/numbers.h"
#include "tagdeck/error.h"

namespace tagdeck::tagv2 {

namespace {

constexpr std::size_t kSizeFieldLength = 4;
constexpr int32_t kBitsPerGroup = 7;
constexpr int32_t kGroupMask = 127;

// Runs a routine and raises any error of it again under the routine's own source text.
template <typename Body>
auto underSource(const char* source, Body&& body) {
  try {
    return body();
  } catch (const RuntimeError& e) {
    throw e.withSource(source);
  }
}

// The group weight of size byte i: 2^21, 2^14, 2^7, 1.
int32_t groupShift(std::size_t index) {
  return static_cast<int32_t>(kSizeFieldLength - 1 - index) * kBitsPerGroup;
}

}  // namespace

void encodeSize(int32_t value, std::span<uint8_t> bytes) {
  underSource("RE3v2Enums::LongToByte", [&] {
    if (bytes.size() < kSizeFieldLength) raise(errSubscriptOutOfRange);
    for (std::size_t i = 0; i < kSizeFieldLength; ++i) {
      // Each byte keeps 7 bits, so bits from bit 28 up are dropped.
      bytes[i] = static_cast<uint8_t>(shift(value, groupShift(i), ShiftDirection::Right) & kGroupMask);
    }
  });
}

int32_t decodeSize(std::span<const uint8_t> bytes) {
  return underSource("RE3v2Enums::ByteToLong", [&] {
    if (bytes.size() < kSizeFieldLength) raise(errSubscriptOutOfRange);
    // Bytes are taken whole (bit 7 not masked): FF FF FF FF gives 538,984,575, which still
    // fits, so the sum cannot overflow.
    int64_t acc = 0;
    for (std::size_t i = 0; i < kSizeFieldLength; ++i) acc += int64_t{bytes[i]} << groupShift(i);
    return static_cast<int32_t>(acc);
  });
}

int32_t shift(int32_t value, int32_t count, ShiftDirection direction) {
  return underSource("Shift", [&]() -> int32_t {
    switch (direction) {
      case ShiftDirection::Left:
        // A power too large for a double (infinite, or NaN times 0) is an overflow too.
        return platform::roundToInt32(value * std::ldexp(1.0, count));
      case ShiftDirection::Right: {
        // The power is made a whole 32-bit number before dividing: 2^31 and up overflow,
        // and negative counts round it down to 0.
        const int32_t divisor = platform::roundToInt32(std::ldexp(1.0, count));
        if (divisor == 0) raise(errDivisionByZero);
        return value / divisor;
      }
      default:
        return 0;
    }
  });
}

uint64_t decodePlainSize(std::span<const uint8_t> bytes) {
  uint64_t number = 0;
  for (const uint8_t byte : bytes) number = number << 8 | byte;
  return number;
}

void encodePlainSize(uint64_t value, std::span<uint8_t> bytes) {
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte, value >>= 8) *byte = static_cast<uint8_t>(value);
}

}  // namespace tagdeck::tagv2
