#pragma once

#include <span>

#include "frames/frame.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// A new frame of the class that serves a kind; none for FrameKind::Other.
frames::FramePtr newFrame(FrameKind kind);

// A frame of a modelled value built from a header and the body's content: code, flags,
// then the parsed body. The class's error when it refuses the body.
frames::FramePtr frameFromStored(FrameId id, const FrameHeader& header, std::span<const uint8_t> body);

}  // namespace tagdeck::tagv2
