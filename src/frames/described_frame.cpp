#include "frames/described_frame.h"

#include <algorithm>

namespace tagdeck::frames {

void DescribedFrame::setDescription(const std::string& description) { description_ = nulTerminated(description); }

bool DescribedFrame::takeDescriptionAndData(std::span<const uint8_t> bytes) {
  const auto terminator = std::find(bytes.begin(), bytes.end(), uint8_t{0});
  if (terminator == bytes.end()) return false;
  const auto descriptionEnd = static_cast<std::size_t>(terminator - bytes.begin()) + 1;
  description_ = platform::textOf(bytes.first(descriptionEnd));
  dataField() = platform::textOf(bytes.subspan(descriptionEnd));
  return true;
}

}  // namespace tagdeck::frames
