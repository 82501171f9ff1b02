#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "frames/frame.h"
#include "tagv2/frame_ids.h"

namespace tagdeck::tagv2 {

// Which of several frames of one value stands for it: the first, except that a comment
// without a description goes before comments with one (other programs keep their own data
// in described comments), and version 4's recording time before a year.
class FrameChoice {
 public:
  explicit FrameChoice(uint8_t version) : version_(version) {}

  // Whether this frame of the value, stored under code, takes the place of the one chosen
  // so far.
  bool chooses(FrameId id, const frames::Frame& frame, std::string_view code);

 private:
  uint8_t version_;
  std::array<int32_t, kModelledFrameCount> rank_{};  // 0: none chosen yet
};

}  // namespace tagdeck::tagv2
