#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "tagv2/tag_layout.h"

namespace tagdeck {

// Gets each frame the walk reaches, header and body; returns false to end the walk.
using FrameVisitor = std::function<bool(const FrameHeaderRecord&, std::span<const uint8_t>)>;

// Walks the frames of a tag body from its start. a_stored holds the body bytes read from
// the file, a_size is the body size the tag header declared; declared bytes beyond the
// stored ones count as zero. The walk ends at padding (a NUL in a frame code), at a frame
// of size 0, at a frame whose body would run past the declared end, and when fewer than
// ten bytes are left.
void WalkFrames(std::span<const uint8_t> a_stored, int32_t a_size, const FrameVisitor& a_visit);

}  // namespace tagdeck
