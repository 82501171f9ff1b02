#include "frames/clsCF.h"

#include <algorithm>

#include "tagdeck/error.h"

namespace tagdeck {

namespace {
constexpr std::size_t kLanguageOffset = 1;
constexpr std::size_t kLanguageWidth = 3;
constexpr std::size_t kDescriptionOffset = kLanguageOffset + kLanguageWidth;
}  // namespace

int32_t clsCF::framesize() const {
  return checkedFrameSize(kDescriptionOffset + description_.size() + dataField().size());
}

void clsCF::parsebytes(std::span<const uint8_t> a_bytes) {
  requireEncodingByte(a_bytes, "parsebytes");
  setEncoding(a_bytes[0]);
  if (a_bytes.size() < kDescriptionOffset) raise(errSubscriptOutOfRange, errorSource("parsebytes"));
  requireWalkableBody(a_bytes, "parsebytes");
  language_ = charsOf(a_bytes.subspan(kLanguageOffset, kLanguageWidth));

  const auto rest = a_bytes.subspan(kDescriptionOffset);
  const auto terminator = std::find(rest.begin(), rest.end(), uint8_t{0});
  if (terminator == rest.end()) {
    // Without a terminator the description takes everything and the text stays empty;
    // the position after the last byte no longer fits the 16-bit counter at the limit.
    description_ = charsOf(rest);
    dataField().clear();
    if (a_bytes.size() == kMaxBodyLength) raise(errOverflow, errorSource("parsebytes"));
    return;
  }
  // The 0x00 that ends the description belongs to it; all after it is the text.
  const auto descriptionEnd = static_cast<std::size_t>(terminator - rest.begin()) + 1;
  description_ = charsOf(rest.first(descriptionEnd));
  dataField() = charsOf(rest.subspan(descriptionEnd));
}

void clsCF::getbytes(ByteArray& a_bytes) const {
  ByteArray body = newBody(kDescriptionOffset + description_.size() + dataField().size(), "getbytes");
  std::size_t offset = putChars(body, kLanguageOffset, language_);
  offset = putChars(body, offset, description_);
  putChars(body, offset, dataField());
  a_bytes = std::move(body);
}

std::string clsCF::language() const { return language_; }

void clsCF::language(const std::string& a_slang) { language_ = fixedWidth(a_slang, kLanguageWidth); }

std::string clsCF::description() const { return description_; }

void clsCF::description(const std::string& a_sdesc) { description_ = nulTerminated(a_sdesc); }

}  // namespace tagdeck
