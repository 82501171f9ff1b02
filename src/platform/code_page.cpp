/*
 * Converts between single-byte code-page text and UTF-8 using one 32-entry table for bytes
 * 0x80-0x9F; every other byte is its own code point. ansiToUtf8 copies the leading ASCII run
 * unchanged and encodes each later byte through codePointOf. toCodePage decodes UTF-8 one
 * character at a time and maps each back through byteOf.
 */
#include "platform/code_page.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/utf8.h"

namespace tagdeck::platform {
namespace {

// Code points of the bytes 0x80-0x9F; the rest of the page equals Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char32_t codePointOf(uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte};
}

int byteOf(char32_t cp) {
  // Code points below 0x80 and from 0xA0 to 0xFF are their own byte. Any other is searched for in
  // the table, and -1 means the page lacks it.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<int>(0x80 + i);
  }
  return -1;
}

}  // namespace

namespace {

std::string_view::const_iterator firstHighByte(std::string_view bytes) {
  return std::find_if(bytes.begin(), bytes.end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
}

}  // namespace

std::string ansiToUtf8(std::string&& bytes) {
  // All-ASCII input is returned as it is; any other input goes to the view overload.
  if (firstHighByte(bytes) == std::string_view(bytes).end()) return std::move(bytes);
  return ansiToUtf8(std::string_view(bytes));
}

std::string ansiToUtf8(std::string_view bytes) {
  // Text is mostly ASCII, which is the same in both: it is copied in runs.
  const auto firstHigh = firstHighByte(bytes);
  std::string out(bytes.begin(), firstHigh);
  // After the first high byte, every byte, ASCII included, goes through appendUtf8 one at a time.
  for (auto it = firstHigh; it != bytes.end(); ++it) appendUtf8(out, codePointOf(static_cast<uint8_t>(*it)));
  return out;
}

CodePageBytes toCodePage(std::string_view text) {
  CodePageBytes out;
  out.bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // The loop has no increment of its own, so i moves only through decodeUtf8.
    const std::optional<char32_t> codePoint = decodeUtf8(text, i);
    const int byte = codePoint ? byteOf(*codePoint) : -1;
    // Only the first loss is recorded, and a '?' already in the text is not counted. For "a"
    // followed by an unmapped character, firstLoss is 1.
    if (byte < 0 && out.firstLoss == std::string::npos) out.firstLoss = out.bytes.size();
    out.bytes += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string utf8ToAnsi(std::string_view text) { return toCodePage(text).bytes; }

}  // namespace tagdeck::platform
