#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "frames/frame_list.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// Gets each frame the walk reaches, header and body; returns false to end the walk.
using FrameVisitor = std::function<bool(const FrameHeader&, std::span<const uint8_t>)>;

// Walks the frames of a tag body from its start. stored holds the body bytes read from
// the file, declaredSize is the body size the tag header declared; declared bytes beyond
// the stored ones count as zero. The walk ends at padding (a NUL in a frame code), at a
// frame of size 0, at a frame whose body would run past the declared end, and when fewer
// than ten bytes are left.
void walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit);

// What a tag body holds, as far as reading reaches: it ends at a modelled frame that its
// class refuses, and the frames before it stay.
struct TagContents {
  frames::FrameList frames;       // the modelled frames, in their order
  std::vector<Bytes> otherFrames;  // every other frame: header and body exactly as stored
};

TagContents readTagBody(std::span<const uint8_t> stored, int32_t declaredSize);

}  // namespace tagdeck::tagv2
