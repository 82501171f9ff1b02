#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "frames/frame.h"

namespace tagdeck::frames {

// A frame whose body holds a description ending in 0x00 before its data: the comment and
// the user URL frames.
class DescribedFrame : public Frame {
 public:
  const std::string& description() const noexcept { return description_; }
  void setDescription(const std::string& description);  // NUL-terminated like data
  // Ends a description that a parse took whole (it had no terminator) with the terminator of
  // the encoding, so that the data written after it reads as data again.
  void terminateDescription();

 protected:
  // Takes bytes that hold the description and then the data, split after the terminator
  // that ends the description (it belongs to the description): a 0x00, or in UTF-16 two
  // zero bytes on an even offset. Without a terminator nothing is taken and the result is false.
  bool takeDescriptionAndData(std::span<const uint8_t> bytes);

  std::string& descriptionField() noexcept { return description_; }

 private:
  std::optional<std::size_t> descriptionLength(std::span<const uint8_t> bytes) const;

  std::string description_ = std::string(1, '\0');
};

}  // namespace tagdeck::frames
