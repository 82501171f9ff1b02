#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frames/clsF.h"

namespace tagdeck {

// The ordered frames of one tag; positions count from 1. Entries carry no keys.
class clsF2 {
 public:
  using const_iterator = std::vector<FramePtr>::const_iterator;

  void add(FramePtr a_objframe) noexcept;
  FramePtr item(int32_t a_index) const;           // error 9 outside 1..count
  FramePtr item(const std::string& a_key) const;  // error 5: no entry has a key
  int32_t count() const noexcept;
  void remove(int32_t a_index);
  void remove(const std::string& a_key);
  void clear() noexcept;

  // The for-each entry point: the frames in position order.
  const_iterator begin() const noexcept { return frames_.begin(); }
  const_iterator end() const noexcept { return frames_.end(); }

 private:
  std::vector<FramePtr> frames_;
};

}  // namespace tagdeck
