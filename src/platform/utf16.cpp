/*
 * Converts between UTF-16 bytes and UTF-8 text. decodeUtf16 takes the byte order from a mark or
 * the fallback, reads two-byte units with unitAt, joins surrogate pairs and passes each code point
 * to appendUtf8. utf16WithMark goes the other way: it walks the text with decodeUtf8 and writes
 * little-endian units with appendUnit after an FF FE mark.
 */
#include "platform/utf16.h"

#include "platform/utf8.h"

namespace tagdeck::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The caller must ensure offset + 1 is inside bytes; for example, 41 00 in little-endian order
// gives 0x0041.
char32_t unitAt(std::string_view bytes, std::size_t offset, ByteOrder order) {
  const auto first = static_cast<uint8_t>(bytes[offset]);
  const auto second = static_cast<uint8_t>(bytes[offset + 1]);
  return order == ByteOrder::LittleEndian ? char32_t(first | second << 8) : char32_t(first << 8 | second);
}

// Low byte first, which is little-endian and matches the FF FE mark that utf16WithMark writes.
void appendUnit(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>(unit >> 8);
}

}  // namespace

std::optional<ByteOrder> byteOrderMark(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) return ByteOrder::LittleEndian;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrder::BigEndian;
  return std::nullopt;
}

std::optional<std::size_t> utf16StringLength(std::span<const uint8_t> bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    if (bytes[i] == 0 && bytes[i + 1] == 0) return i + 2;
  }
  return std::nullopt;
}

std::optional<std::string> decodeUtf16(std::string_view bytes, std::optional<ByteOrder> fallback) {
  std::optional<ByteOrder> order = byteOrderMark(bytes);
  // The mark's two bytes are skipped, while a fallback order reads from byte 0.
  std::size_t offset = order ? 2 : 0;
  if (!order) order = fallback;
  if (!order) return std::nullopt;
  std::string text;
  for (; offset + 1 < bytes.size(); offset += 2) {
    char32_t unit = unitAt(bytes, offset, *order);
    // A zero unit ends the text, and any bytes after it go unread and unchecked.
    if (unit == 0) return text;
    if (isHighSurrogate(unit)) {
      offset += 2;
      if (offset + 1 >= bytes.size() || !isLowSurrogate(unitAt(bytes, offset, *order))) return std::nullopt;
      // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(bytes, offset, *order) - 0xDC00);
    } else if (isLowSurrogate(unit)) {
      return std::nullopt;
    }
    appendUtf8(text, unit);
  }
  // An odd byte count stops the loop one byte short of the end; for example, with 3 bytes the
  // offset stays at 2.
  if (offset != bytes.size()) return std::nullopt;  // half a unit left
  return text;
}

std::string utf16WithMark(std::string_view text) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < text.size();) {
    const char32_t codePoint = decodeUtf8(text, i).value_or(kReplacement);
    if (codePoint >= 0x10000) {
      // For example, 0x1F600 gives 0xF600 >> 10 = 0x3D, so the high unit is D83D; the low unit is
      // 0x200, giving DE00.
      appendUnit(out, 0xD800 + ((codePoint - 0x10000) >> 10));
      appendUnit(out, 0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
      appendUnit(out, codePoint);
    }
  }
  out.append(2, '\0');
  return out;
}

}  // namespace tagdeck::platform
