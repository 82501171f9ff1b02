/*
 * Decodes and encodes UTF-8 one code point at a time. decodeUtf8 reads a lead byte, takes the
 * continuation count from continuationCount and rejects overlong forms, surrogates and values
 * above 0x10FFFF, while appendUtf8 writes the shortest form. wellFormedUtf8 and utf8SequenceLength
 * are both built on decodeUtf8.
 */
#include "platform/utf8.h"

#include <array>
#include <cstdint>

#include "tagdeck/text.h"

namespace tagdeck::platform {
namespace {

// The continuation bytes a lead byte announces; none for bytes that cannot lead.
std::optional<int> continuationCount(uint8_t lead) {
  // C0 and C1 could only begin overlong forms, and F5 and above would exceed 0x10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) return 1;
  if (lead >= 0xE0 && lead <= 0xEF) return 2;
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  return std::nullopt;
}

bool isContinuation(char c) { return (static_cast<uint8_t>(c) & 0xC0) == 0x80; }

}  // namespace

std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& position) {
  // The position always moves past the lead byte, so a caller that loops skips one bad byte. The
  // caller must pass a position inside the text.
  const auto lead = static_cast<uint8_t>(text[position++]);
  if (lead < 0x80) return lead;
  const std::optional<int> extra = continuationCount(lead);
  if (!extra) return std::nullopt;
  // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
  char32_t codePoint = lead & (0x3F >> *extra);
  for (int k = 0; k < *extra; ++k) {
    // A byte that is not a continuation is left unconsumed, so the next call decodes it afresh.
    if (position >= text.size() || !isContinuation(text[position])) return std::nullopt;
    codePoint = (codePoint << 6) | (static_cast<uint8_t>(text[position++]) & 0x3F);
  }
  static constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  // E0 80 80 passes the lead check but gives 0, which is below 0x800, so it is rejected here.
  const bool overlong = codePoint < kSmallest[static_cast<std::size_t>(*extra)];
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  if (overlong || surrogate || codePoint > 0x10FFFF) return std::nullopt;
  return codePoint;
}

void appendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string wellFormedUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t position = 0; position < text.size();) {
    // Each malformed sequence becomes U+FFFD; for example, "a\xFFb" yields a, EF BF BD, b.
    appendUtf8(out, decodeUtf8(text, position).value_or(U'\uFFFD'));
  }
  return out;
}

}  // namespace tagdeck::platform

namespace tagdeck {

std::size_t utf8SequenceLength(std::string_view text) {
  std::size_t length = 0;
  // decodeUtf8 advances length from 0 past one sequence, so the result is its byte count: 2 for
  // "é", and 0 for empty or malformed text.
  return !text.empty() && platform::decodeUtf8(text, length) ? length : 0;
}

}  // namespace tagdeck
