#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "frames/frame.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// A frame as this engine writes it into a tag of the format's version: header, then the
// body. Error 6 when the body outgrows the size coding.
Bytes frameBytes(const frames::Frame& frame, const FrameFormat& format = {});

// A whole new tag in pieces to be written one after the other: the header, the frames
// (each header and body) in order, then zero padding or the footer. Frames are not
// copied into one buffer: the pieces view them where they are, in `held` or elsewhere.
struct NewTag {
  std::vector<Bytes> held;
  std::vector<std::span<const uint8_t>> pieces;

  uint64_t length() const;
  Bytes joined() const;  // the tag in one buffer
};

// What a new tag looks like beside its frames.
struct TagShape {
  uint8_t version = kTagVersion;
  bool footer = false;  // version 4 only; a tag with a footer has no padding
  int64_t room = 0;     // the old tag's body size: kept, as padding, when the frames fit in it
};

// Lays the frames out as a tag, taking over the bytes they view: padded to the room kept,
// else to a multiple of 257. Error 6 when the body outgrows the size coding.
NewTag layOutTag(std::vector<std::span<const uint8_t>> frames, std::vector<Bytes> held, const TagShape& shape = {});

}  // namespace tagdeck::tagv2
