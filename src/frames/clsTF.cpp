#include "frames/clsTF.h"

namespace tagdeck {

namespace {
constexpr std::size_t kTextOffset = 1;
}  // namespace

int32_t clsTF::framesize() const { return checkedFrameSize(kTextOffset + dataField().size()); }

void clsTF::parsebytes(std::span<const uint8_t> a_bytes) {
  requireEncodingByte(a_bytes, "parsebytes");
  setEncoding(a_bytes[0]);
  dataField().clear();
  requireWalkableBody(a_bytes, "parsebytes");
  // Every byte after the encoding is text, NULs included, so a body comes back unchanged.
  dataField() = charsOf(a_bytes.subspan(kTextOffset));
}

void clsTF::getbytes(ByteArray& a_bytes) const {
  ByteArray body = newBody(kTextOffset + dataField().size(), "getbytes");
  putChars(body, kTextOffset, dataField());
  a_bytes = std::move(body);
}

}  // namespace tagdeck
