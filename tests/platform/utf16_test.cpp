/*
 * Tests the UTF-16 helpers. decodeUtf16 picks the byte order from a leading mark, or else from the
 * fallback, and returns UTF-8 text or nullopt. utf16StringLength finds where a zero-terminated
 * string ends. utf16WithMark writes a little-endian mark, the units and a terminator, and its
 * output is decoded again to check the round trip.
 */
#include "platform/utf16.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tagdeck::platform {
namespace {

using namespace std::string_literals;

constexpr auto kLe = ByteOrder::LittleEndian;
constexpr auto kBe = ByteOrder::BigEndian;

const std::string kNihon = "\u65E5\u672C";      // two characters of the basic plane
// The code point lies above U+FFFF, so it needs the surrogate pair D83C DFB5, stored in either
// byte order in the cases below.
const std::string kNote = "\U0001F3B5";         // beyond U+FFFF: a surrogate pair

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::optional<ByteOrder> fallback;
  // Holds nullopt when the bytes must be refused instead of decoded.
  std::optional<std::string> text;  // none: not UTF-16
};

class DecodeUtf16 : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeUtf16, GivesUtf8OrNothing) {
  // The fallback order is used only when no mark is present; without either, decoding fails.
  EXPECT_EQ(decodeUtf16(GetParam().bytes, GetParam().fallback), GetParam().text);
}

// An empty input with no order is refused, yet a lone mark decodes to "". Unpaired surrogates and
// a leftover odd byte make the whole string fail. In ZeroBytesAcrossUnitsAreText, the bytes after
// the mark, 41 00 00 01, form the units 0x0041 and 0x0100, because units start on even offsets.
INSTANTIATE_TEST_SUITE_P(
    Bytes, DecodeUtf16,
    ::testing::Values(
        DecodeCase{"LittleEndianMark", "\xFF\xFE" "A\0\xE9\0\xE5\x65\x2C\x67"s, {}, "A\u00E9" + kNihon},
        DecodeCase{"BigEndianMark", "\xFE\xFF\0A\0\xE9\x65\xE5\x67\x2C"s, {}, "A\u00E9" + kNihon},
        DecodeCase{"MarkOutranksFallback", "\xFE\xFF\0A"s, kLe, "A"},
        DecodeCase{"LittleEndianFallbackWithoutMark", "A\0B\0"s, kLe, "AB"},
        DecodeCase{"BigEndianFallbackWithoutMark", "\0A\0B"s, kBe, "AB"},
        DecodeCase{"NoMarkNoFallback", "A\0B\0"s, {}, std::nullopt},
        DecodeCase{"EmptyWithoutOrder", "", {}, std::nullopt},
        DecodeCase{"MarkAlone", "\xFF\xFE", {}, ""},
        DecodeCase{"SurrogatePairLittleEndian", "\xFF\xFE\x3C\xD8\xB5\xDF"s, {}, kNote},
        DecodeCase{"SurrogatePairBigEndian", "\xFE\xFF\xD8\x3C\xDF\xB5"s, {}, kNote},
        DecodeCase{"HighSurrogateAtTheEnd", "\xFF\xFE" "A\0\x3C\xD8"s, {}, std::nullopt},
        DecodeCase{"HighSurrogateBeforeAnotherUnit", "\xFF\xFE\x3C\xD8" "A\0"s, {}, std::nullopt},
        DecodeCase{"HighSurrogateBeforeTheTerminator", "\xFF\xFE\x3C\xD8\0\0"s, {}, std::nullopt},
        DecodeCase{"LowSurrogateAlone", "\xFF\xFE\xB5\xDF" "A\0"s, {}, std::nullopt},
        DecodeCase{"OddByteLeftOver", "\xFF\xFE" "A\0B"s, {}, std::nullopt},
        DecodeCase{"EndsAtTheTerminator", "\xFF\xFE" "A\0\0\0B\0"s, {}, "A"},
        // What follows the terminator is not looked at, an odd byte included.
        DecodeCase{"OddByteAfterTheTerminator", "\xFF\xFE" "A\0\0\0B"s, {}, "A"},
        // Two zero bytes across a unit boundary are no terminator.
        DecodeCase{"ZeroBytesAcrossUnitsAreText", "\xFF\xFE" "A\0\0\x01"s, {}, "A\u0100"}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The length counts the terminator and is measured from the buffer's start, mark included. For
// example, FF FE 41 00 00 00 ends at offset 4, giving 6.
TEST(Utf16StringLength, EndsAfterTwoZeroBytesOnAnEvenOffset) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::optional<std::size_t> length;
  };
  const Case cases[] = {
      {{0, 0}, 2},
      {{0xFF, 0xFE, 'A', 0, 0, 0, 'B', 0, 0, 0}, 6},
      {{'A', 0, 0, 0x01, 0, 0}, 6},  // 00 00 at offset 1 is inside two units
      {{'A', 0, 'B', 0}, std::nullopt},
      {{'A', 0, 0}, std::nullopt},
      {{}, std::nullopt},
  };
  // There is no length when no aligned pair of zero bytes exists, including the empty buffer and a
  // single trailing zero.
  for (const Case& c : cases) EXPECT_EQ(utf16StringLength(c.bytes), c.length) << ::testing::PrintToString(c.bytes);
}

// The empty text still gets the mark and the terminator, 4 bytes in all.
TEST(Utf16WithMark, WritesMarkLittleEndianUnitsAndTerminator) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"", "\xFF\xFE\0\0"s},
      {"A\u00E9", "\xFF\xFE" "A\0\xE9\0\0\0"s},
      {kNihon, "\xFF\xFE\xE5\x65\x2C\x67\0\0"s},
      {kNote, "\xFF\xFE\x3C\xD8\xB5\xDF\0\0"s},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf16WithMark(c.text), c.bytes) << c.text;
    // decodeUtf16 is called without a fallback here, so it relies on the mark that utf16WithMark
    // wrote.
    EXPECT_EQ(decodeUtf16(c.bytes), c.text);
  }
  // A cut-off sequence becomes U+FFFD.
  EXPECT_EQ(utf16WithMark("\xC3" "A"), "\xFF\xFE\xFD\xFF" "A\0\0\0"s);
}

}  // namespace
}  // namespace tagdeck::platform
