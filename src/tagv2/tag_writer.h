#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// A frame as this engine writes it: code, size in 7-bit groups, flags, then the body.
// Error 6 when the body outgrows the size coding.
Bytes frameBytes(const frames::Frame& frame);

// A whole new tag in pieces to be written one after the other: the header, the frames
// (each header and body) in order, then zero padding to a multiple of 257. Frames are not
// copied into one buffer: the pieces view them where they are, in `held` or elsewhere.
struct NewTag {
  std::vector<Bytes> held;
  std::vector<std::span<const uint8_t>> pieces;

  uint64_t length() const;
  Bytes joined() const;  // the tag in one buffer
};

// Lays the frames out as a tag, taking over the bytes they view. Error 6 when the body
// outgrows the size coding.
NewTag layOutTag(std::vector<std::span<const uint8_t>> frames, std::vector<Bytes> held);

}  // namespace tagdeck::tagv2
