#include "tagv2/frame_text.h"

#include <algorithm>
#include <optional>

#include "frames/comment_frame.h"
#include "frames/url_frame.h"
#include "platform/code_page.h"
#include "platform/utf16.h"

namespace tagdeck::tagv2 {
namespace {

using frames::Frame;

// NULs become spaces (they are the format's terminators), then the spaces at either end go.
std::string cleaned(std::string_view value) {
  const auto isKept = [](char c) { return c != '\0' && c != ' '; };
  const auto first = std::find_if(value.begin(), value.end(), isKept);
  if (first == value.end()) return {};
  const auto last = std::find_if(value.rbegin(), value.rend(), isKept).base();
  std::string kept(first, last);
  std::replace(kept.begin(), kept.end(), '\0', ' ');
  return kept;
}

bool isUrl(const Frame& frame) { return dynamic_cast<const frames::UrlFrame*>(&frame) != nullptr; }

// A comment's text without its own mark is in its description's order.
std::optional<platform::ByteOrder> fallbackOrder(const Frame& frame) {
  const auto* comment = dynamic_cast<const frames::CommentFrame*>(&frame);
  return comment ? platform::byteOrderMark(comment->description()) : std::nullopt;
}

// Switching encodings makes a description of the other encoding meaningless: it becomes
// the empty one of the new encoding.
void switchEncoding(Frame& frame, uint8_t encoding) {
  if (frame.encoding() == encoding) return;
  frame.setEncoding(encoding);
  if (auto* comment = dynamic_cast<frames::CommentFrame*>(&frame)) {
    comment->setDescription(encoding == Frame::kUtf16Encoding ? platform::utf16WithMark("") : std::string());
  }
}

}  // namespace

std::string frameText(const Frame& frame) {
  if (frame.encoding() == Frame::kUtf16Encoding && !isUrl(frame)) {
    if (std::optional<std::string> text = platform::decodeUtf16(frame.data(), fallbackOrder(frame))) {
      return cleaned(*text);
    }
  }
  return platform::ansiToUtf8(cleaned(frame.data()));
}

void setFrameText(Frame& frame, std::string_view text) {
  platform::CodePageBytes bytes = platform::toCodePage(text);
  if (isUrl(frame)) {
    frame.setData(bytes.bytes);
  } else if (bytes.firstLoss == std::string::npos) {
    switchEncoding(frame, Frame::kCodePageEncoding);
    frame.setData(bytes.bytes);
  } else {
    switchEncoding(frame, Frame::kUtf16Encoding);
    frame.setData(platform::utf16WithMark(text));
  }
}

}  // namespace tagdeck::tagv2
