/*
 * Finds where a description ends in a body and splits the body there, and keeps a stored
 * description terminated. descriptionLength is the one place that picks the terminator by
 * encoding. takeDescriptionAndData uses it while parsing, and terminateDescription uses it on the
 * stored text, so both agree on where data starts.
 */
#include "frames/described_frame.h"

#include <algorithm>

#include "platform/utf16.h"

namespace tagdeck::frames {

void DescribedFrame::setDescription(const std::string& description) { description_ = nulTerminated(description); }

void DescribedFrame::terminateDescription() {
  const auto bytes = std::span(reinterpret_cast<const uint8_t*>(description_.data()), description_.size());
  // A description that already ends in a terminator of the current encoding is left as it is.
  if (descriptionLength(bytes) == description_.size()) return;
  if (encoding() == kUtf16Encoding || encoding() == kUtf16BigEndianEncoding) {
    // An odd length is first padded to even so the two zero bytes start on an even offset: 5 bytes
    // become 6, then 8.
    if (description_.size() % 2 == 1) description_ += '\0';
    description_ += std::string(2, '\0');
  } else {
    description_ += '\0';
  }
}

std::optional<std::size_t> DescribedFrame::descriptionLength(std::span<const uint8_t> bytes) const {
  if (encoding() == kUtf16Encoding || encoding() == kUtf16BigEndianEncoding) return platform::utf16StringLength(bytes);
  const auto terminator = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  if (terminator == bytes.end()) return std::nullopt;
  // The +1 keeps the 0x00 in the description: for 'a', 'b', 0x00, 'x' the length is 3 and the data
  // starts at 'x'.
  return static_cast<std::size_t>(terminator - bytes.begin()) + 1;
}

bool DescribedFrame::takeDescriptionAndData(std::span<const uint8_t> bytes) {
  const std::optional<std::size_t> descriptionEnd = descriptionLength(bytes);
  if (!descriptionEnd) return false;
  description_ = platform::textOf(bytes.first(*descriptionEnd));
  dataField() = platform::textOf(bytes.subspan(*descriptionEnd));
  return true;
}

}  // namespace tagdeck::frames
