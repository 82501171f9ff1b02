#include "frames/clsWF.h"

#include <algorithm>

namespace tagdeck {

namespace {
constexpr std::size_t kDescriptionOffset = 1;
}  // namespace

int32_t clsWF::framesize() const {
  return checkedFrameSize(kDescriptionOffset + description_.size() + dataField().size());
}

void clsWF::parsebytes(std::span<const uint8_t> a_bytes) {
  requireEncodingByte(a_bytes, "parsebytes");
  setEncoding(a_bytes[0]);
  requireWalkableBody(a_bytes, "parsebytes");

  const auto rest = a_bytes.subspan(kDescriptionOffset);
  const auto terminator = std::find(rest.begin(), rest.end(), uint8_t{0});
  if (terminator == rest.end()) {
    // Without a terminator the same bytes form both the description and the URL.
    description_ = charsOf(rest);
    dataField() = description_;
    return;
  }
  // The 0x00 that ends the description belongs to it; all after it is the URL.
  const auto descriptionEnd = static_cast<std::size_t>(terminator - rest.begin()) + 1;
  description_ = charsOf(rest.first(descriptionEnd));
  dataField() = charsOf(rest.subspan(descriptionEnd));
}

void clsWF::getbytes(ByteArray& a_bytes) const {
  ByteArray body = newBody(kDescriptionOffset + description_.size() + dataField().size(), "getbytes");
  const std::size_t offset = putChars(body, kDescriptionOffset, description_);
  putChars(body, offset, dataField());
  a_bytes = std::move(body);
}

std::string clsWF::description() const { return description_; }

void clsWF::description(const std::string& a_sdesc) { description_ = nulTerminated(a_sdesc); }

}  // namespace tagdeck
