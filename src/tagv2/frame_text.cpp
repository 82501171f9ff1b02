/*
 * Converts frame data to UTF-8 text and back, according to the tag version and the frame's
 * encoding byte. Reading goes through decoded, which picks UTF-16, UTF-8 or the code page and then
 * trims with cleaned. A version-4 text frame is first split at its terminators by strings and then
 * rejoined. Writing picks the code page when it loses nothing, else a Unicode encoding, and
 * re-encodes a comment's description to match.
 */
#include "tagv2/frame_text.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "frames/comment_frame.h"
#include "frames/url_frame.h"
#include "platform/code_page.h"
#include "platform/utf16.h"
#include "platform/utf8.h"

namespace tagdeck::tagv2 {
namespace {

using frames::Frame;

constexpr uint8_t kUtf16BigEndianEncoding = Frame::kUtf16BigEndianEncoding;
constexpr uint8_t kUtf8Encoding = Frame::kUtf8Encoding;
constexpr std::string_view kStringSeparator = " / ";

// NULs become spaces (they are the format's terminators), then the spaces at either end go.
std::string cleaned(std::string_view value) {
  // NUL and space both count as padding at the ends: "\0 ab\0c \0" trims to "ab\0c", whose inner
  // NUL then becomes a space, giving "ab c".
  const auto isKept = [](char c) { return c != '\0' && c != ' '; };
  const auto first = std::find_if(value.begin(), value.end(), isKept);
  // All-padding or empty input returns here, so the reverse search below always finds a kept
  // character.
  if (first == value.end()) return {};
  // base() turns the reverse iterator into one past the last kept character, which closes the
  // half-open range.
  const auto last = std::find_if(value.rbegin(), value.rend(), isKept).base();
  std::string kept(first, last);
  std::replace(kept.begin(), kept.end(), '\0', ' ');
  return kept;
}

bool isUrl(const Frame& frame) { return dynamic_cast<const frames::UrlFrame*>(&frame) != nullptr; }
bool isComment(const Frame& frame) { return dynamic_cast<const frames::CommentFrame*>(&frame) != nullptr; }

// Encoding 1 is UTF-16 in every version; encoding 2 counts as UTF-16 only in version 4, so in
// other versions it falls through to the code page.
bool isUtf16(uint8_t encoding, uint8_t version) {
  return encoding == Frame::kUtf16Encoding || (version == 4 && encoding == kUtf16BigEndianEncoding);
}

// A comment's text without its own mark is in its description's order.
std::optional<platform::ByteOrder> fallbackOrder(const Frame& frame) {
  if (frame.encoding() == kUtf16BigEndianEncoding) return platform::ByteOrder::BigEndian;
  const auto* comment = dynamic_cast<const frames::CommentFrame*>(&frame);
  return comment ? platform::byteOrderMark(comment->description()) : std::nullopt;
}

// Stored bytes of one encoding as cleaned UTF-8.
std::string decoded(std::string_view bytes, uint8_t encoding, uint8_t version, std::optional<platform::ByteOrder> order) {
  // When the UTF-16 decode fails, control falls through: the UTF-8 test below cannot match
  // encoding 1 or 2, so the bytes end on the code-page path.
  if (isUtf16(encoding, version)) {
    if (std::optional<std::string> text = platform::decodeUtf16(bytes, order)) return cleaned(*text);
  }
  if (version == 4 && encoding == kUtf8Encoding) return cleaned(platform::wellFormedUtf8(bytes));
  // Trimming runs on the raw bytes here, before the code-page conversion.
  return platform::ansiToUtf8(cleaned(bytes));
}

// The strings of a version-4 text frame, each up to its terminator.
std::vector<std::string_view> strings(std::string_view data, uint8_t encoding) {
  std::vector<std::string_view> found;
  // For UTF-16, terminators are tested in whole units at even offsets, so a zero byte inside a
  // character, such as 41 00, does not split the string.
  const std::size_t unit = isUtf16(encoding, 4) ? 2 : 1;
  std::size_t start = 0;
  for (std::size_t at = 0; at + unit <= data.size(); at += unit) {
    // Only an all-zero unit ends a string, so consecutive terminators yield empty pieces.
    if (data.substr(at, unit).find_first_not_of('\0') != std::string_view::npos) continue;
    found.push_back(data.substr(start, at - start));
    start = at + unit;
  }
  // A last string without a terminator is kept too: "a\0\0b" with a unit of 1 gives "a", "" and
  // "b".
  if (start < data.size()) found.push_back(data.substr(start));
  return found;
}

std::string joinedStrings(std::string_view data, uint8_t encoding, std::optional<platform::ByteOrder> order) {
  std::string joined;
  for (const std::string_view piece : strings(data, encoding)) {
    const std::string text = decoded(piece, encoding, 4, order);
    // Empty pieces are dropped, so "a", "" and "b" join to "a / b".
    if (text.empty()) continue;
    if (!joined.empty()) joined += kStringSeparator;
    joined += text;
  }
  return joined;
}

std::optional<platform::ByteOrder> orderOfEncoding(uint8_t encoding) {
  // Only encoding 2 implies an order here; decodedText has no frame, so no comment description can
  // lend one.
  return encoding == kUtf16BigEndianEncoding ? std::optional(platform::ByteOrder::BigEndian) : std::nullopt;
}

// Text as a string of the encoding, its terminator included.
std::string encodedString(std::string_view text, uint8_t encoding) {
  if (encoding == Frame::kUtf16Encoding) return platform::utf16WithMark(text);
  if (encoding == kUtf8Encoding) return frames::nulTerminated(std::string(text));
  return frames::nulTerminated(platform::toCodePage(text).bytes);
}

void switchEncoding(Frame& frame, uint8_t encoding, uint8_t version) {
  // When the encoding is already the same, the description is already right and is left untouched.
  if (frame.encoding() == encoding) return;
  auto* comment = dynamic_cast<frames::CommentFrame*>(&frame);
  // The description must be decoded before setEncoding, because descriptionText reads the frame's
  // current encoding.
  const std::string description = comment ? descriptionText(*comment, version) : std::string();
  frame.setEncoding(encoding);
  if (comment) comment->setDescription(encodedString(description, encoding));
}

}  // namespace

std::string decodedText(std::string_view bytes, uint8_t encoding, uint8_t version, bool severalStrings) {
  if (version == 4 && severalStrings) return joinedStrings(bytes, encoding, orderOfEncoding(encoding));
  return decoded(bytes, encoding, version, orderOfEncoding(encoding));
}

std::optional<std::size_t> stringLength(std::span<const uint8_t> bytes, uint8_t encoding, uint8_t version) {
  if (isUtf16(encoding, version)) return platform::utf16StringLength(bytes);
  const auto terminator = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  // Without a NUL there is no end to report; "ab\0c" gives 3, which counts the terminator.
  if (terminator == bytes.end()) return std::nullopt;
  return static_cast<std::size_t>(terminator - bytes.begin()) + 1;
}

std::string frameText(const Frame& frame, uint8_t version) {
  // URL frames read as code page, whatever their encoding byte says.
  if (isUrl(frame)) return platform::ansiToUtf8(cleaned(frame.data()));
  // A version-4 comment is decoded as one string, so a NUL inside it becomes a space rather than a
  // " / " separator.
  if (version == 4 && !isComment(frame)) return joinedStrings(frame.data(), frame.encoding(), fallbackOrder(frame));
  return decoded(frame.data(), frame.encoding(), version, fallbackOrder(frame));
}

std::string descriptionText(const frames::DescribedFrame& frame, uint8_t version) {
  return decodedText(frame.description(), frame.encoding(), version);
}

void setFrameText(Frame& frame, std::string_view text, uint8_t version) {
  platform::CodePageBytes bytes = platform::toCodePage(text);
  if (isUrl(frame)) {
    frame.setData(bytes.bytes);
  } else if (bytes.firstLoss == std::string::npos) {
    switchEncoding(frame, Frame::kCodePageEncoding, version);
    frame.setData(bytes.bytes);
  } else {
    // Version 4 prefers UTF-8 (encoding 3); earlier versions fall back to UTF-16 with a mark
    // (encoding 1).
    const uint8_t encoding = version == 4 ? kUtf8Encoding : Frame::kUtf16Encoding;
    switchEncoding(frame, encoding, version);
    frame.setData(encodedString(text, encoding));
  }
}

}  // namespace tagdeck::tagv2
