#include "frames/comment_frame.h"

#include "tagdeck/error.h"

namespace tagdeck::frames {

namespace {
constexpr std::size_t kLanguageOffset = 1;
constexpr std::size_t kLanguageWidth = 3;
constexpr std::size_t kDescriptionOffset = kLanguageOffset + kLanguageWidth;
}  // namespace

int32_t CommentFrame::bodySize() const {
  return checkedBodySize(kDescriptionOffset + description().size() + dataField().size());
}

void CommentFrame::parse(std::span<const uint8_t> body) {
  takeEncoding(body, "parse");
  if (body.size() < kDescriptionOffset) raise(errSubscriptOutOfRange, errorSource("parse"));
  requireWalkable(body, "parse");
  language_ = platform::textOf(body.subspan(kLanguageOffset, kLanguageWidth));

  const auto rest = body.subspan(kDescriptionOffset);
  if (takeDescriptionAndData(rest)) return;
  // Without a terminator the description takes everything and the text stays empty;
  // the position after the last byte no longer fits the 16-bit counter at the limit.
  descriptionField() = platform::textOf(rest);
  dataField().clear();
  if (body.size() == kMaxBodyLength) raise(errOverflow, errorSource("parse"));
}

Bytes CommentFrame::serialize() const {
  Bytes body = newBody(kDescriptionOffset + description().size() + dataField().size(), "serialize");
  std::size_t offset = putText(body, kLanguageOffset, language_);
  offset = putText(body, offset, description());
  putText(body, offset, dataField());
  return body;
}

void CommentFrame::setLanguage(std::string_view language) { language_ = fixedWidth(language, kLanguageWidth); }

}  // namespace tagdeck::frames
