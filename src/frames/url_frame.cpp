#include "frames/url_frame.h"

namespace tagdeck::frames {

namespace {
constexpr std::size_t kDescriptionOffset = 1;
}  // namespace

int32_t UrlFrame::bodySize() const {
  return checkedBodySize(kDescriptionOffset + description_.size() + dataField().size());
}

void UrlFrame::parse(std::span<const uint8_t> body) {
  takeEncoding(body, "parse");
  requireWalkable(body, "parse");

  const auto rest = body.subspan(kDescriptionOffset);
  if (std::optional<DescribedText> split = splitAtDescriptionEnd(rest)) {
    description_ = std::move(split->description);
    dataField() = std::move(split->text);
    return;
  }
  // Without a terminator the same bytes form both the description and the URL.
  description_ = platform::textOf(rest);
  dataField() = description_;
}

Bytes UrlFrame::serialize() const {
  Bytes body = newBody(kDescriptionOffset + description_.size() + dataField().size(), "serialize");
  const std::size_t offset = putText(body, kDescriptionOffset, description_);
  putText(body, offset, dataField());
  return body;
}

void UrlFrame::setDescription(const std::string& description) { description_ = nulTerminated(description); }

}  // namespace tagdeck::frames
