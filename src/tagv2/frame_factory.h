#pragma once

#include <span>

#include "frames/frame.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// A new frame of the class that serves a kind; none for FrameKind::Other.
frames::FramePtr newFrame(FrameKind kind);

// A frame built from a header and body as stored: code, flags, then the parsed body.
// None for a code of kind Other; the class's error when it refuses the body.
frames::FramePtr frameFromStored(const FrameHeader& header, std::span<const uint8_t> body);

}  // namespace tagdeck::tagv2
