#include "frames/url_frame.h"

#include <algorithm>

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
  const auto terminator = std::find(rest.begin(), rest.end(), uint8_t{0});
  if (terminator == rest.end()) {
    // Without a terminator the same bytes form both the description and the URL.
    description_ = platform::textOf(rest);
    dataField() = description_;
    return;
  }
  // The 0x00 that ends the description belongs to it; all after it is the URL.
  const auto descriptionEnd = static_cast<std::size_t>(terminator - rest.begin()) + 1;
  description_ = platform::textOf(rest.first(descriptionEnd));
  dataField() = platform::textOf(rest.subspan(descriptionEnd));
}

Bytes UrlFrame::serialize() const {
  Bytes body = newBody(kDescriptionOffset + description_.size() + dataField().size(), "serialize");
  const std::size_t offset = putText(body, kDescriptionOffset, description_);
  putText(body, offset, dataField());
  return body;
}

void UrlFrame::setDescription(const std::string& description) { description_ = nulTerminated(description); }

}  // namespace tagdeck::frames
