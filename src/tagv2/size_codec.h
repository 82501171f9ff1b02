#pragma once

#include <cstdint>
#include <span>

namespace tagdeck {

// The 7-bit size coding of tag and frame headers: four bytes, most significant group
// first, 7 bits each. Errors are raised again with the routine's own source text.

// Fills bytes[0..3]; bits from bit 28 up are dropped. Error 9 when bytes has fewer than 4.
void LongToByte(int32_t value, std::span<uint8_t> bytes);
// Reads bytes[0..3], each byte taken whole. Error 9 when bytes has fewer than 4.
int32_t ByteToLong(std::span<const uint8_t> bytes);
// direction 1: value * 2^count (overflow error 6); 2: value / 2^count truncated; else 0.
int32_t Shift(int32_t value, int32_t count, int32_t direction);

}  // namespace tagdeck
