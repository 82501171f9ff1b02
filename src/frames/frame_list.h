#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames/frame.h"

namespace tagdeck::frames {

// The ordered frames of one tag; positions count from 1. Entries carry no keys.
class FrameList {
 public:
  using const_iterator = std::vector<FramePtr>::const_iterator;

  void add(FramePtr frame) noexcept;
  FramePtr item(int32_t position) const;        // error 9 outside 1..count
  FramePtr item(const std::string& key) const;  // error 5: no entry has a key
  int32_t count() const noexcept;
  void remove(int32_t position);
  void remove(const std::string& key);
  void clear() noexcept;

  // The frames in position order.
  const_iterator begin() const noexcept { return frames_.begin(); }
  const_iterator end() const noexcept { return frames_.end(); }

 private:
  std::vector<FramePtr> frames_;
};

}  // namespace tagdeck::frames
