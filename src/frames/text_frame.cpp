#include "frames/text_frame.h"

namespace tagdeck::frames {

namespace {
constexpr std::size_t kTextOffset = 1;
}  // namespace

int32_t TextFrame::bodySize() const { return checkedBodySize(kTextOffset + dataField().size()); }

void TextFrame::parse(std::span<const uint8_t> body) {
  takeEncoding(body, "parse");
  dataField().clear();
  requireWalkable(body, "parse");
  // Every byte after the encoding is text, NULs included, so a body comes back unchanged.
  const auto text = body.subspan(kTextOffset);
  dataField().assign(text.begin(), text.end());
}

Bytes TextFrame::serialize() const {
  Bytes body = newBody(kTextOffset + dataField().size(), "serialize");
  putText(body, kTextOffset, dataField());
  return body;
}

}  // namespace tagdeck::frames
