#pragma once

#include <cstdint>
#include <span>

namespace tagdeck::tagv2 {

// The 7-bit size coding of tag and frame headers: four bytes, most significant group
// first, 7 bits each. Errors are raised again with the routine's own source text.

// Fills bytes[0..3]; bits from bit 28 up are dropped. Error 9 when bytes has fewer than 4.
void encodeSize(int32_t value, std::span<uint8_t> bytes);
// Reads bytes[0..3], each byte taken whole. Error 9 when bytes has fewer than 4.
int32_t decodeSize(std::span<const uint8_t> bytes);

// Sizes as plain big-endian numbers, all the bytes given, as other programs write frame sizes
// and version 3's extended header holds its own.
uint64_t decodePlainSize(std::span<const uint8_t> bytes);
// Fills every byte given; higher bits of the value are dropped.
void encodePlainSize(uint64_t value, std::span<uint8_t> bytes);

enum class ShiftDirection : int32_t { Left = 1, Right = 2 };
// Left: value * 2^count (overflow error 6); Right: value / 2^count truncated; any other
// direction gives 0.
int32_t shift(int32_t value, int32_t count, ShiftDirection direction);

}  // namespace tagdeck::tagv2
