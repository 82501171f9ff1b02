/*
 * Reads and writes the user URL body: the encoding byte, then the description and the URL. Parsing
 * splits through takeDescriptionAndData. serialize writes the two fields back to back, so the
 * description's terminator must already be in its string.
 */
#include "frames/url_frame.h"

namespace tagdeck::frames {

namespace {
constexpr std::size_t kDescriptionOffset = 1;
}  // namespace

int32_t UrlFrame::bodySize() const {
  return checkedBodySize(kDescriptionOffset + description().size() + dataField().size());
}

void UrlFrame::parse(std::span<const uint8_t> body) {
  takeEncoding(body, "parse");
  requireWalkable(body, "parse");

  const auto rest = body.subspan(kDescriptionOffset);
  if (takeDescriptionAndData(rest)) return;
  // Without a terminator the same bytes form both the description and the URL.
  descriptionField() = platform::textOf(rest);
  // A body of 0x00 followed by "abc" gives "abc" as both description and URL.
  dataField() = description();
}

Bytes UrlFrame::serialize() const {
  Bytes body = newBody(kDescriptionOffset + description().size() + dataField().size(), "serialize");
  const std::size_t offset = putText(body, kDescriptionOffset, description());
  putText(body, offset, dataField());
  return body;
}

}  // namespace tagdeck::frames
