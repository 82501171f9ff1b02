#pragma once

#include <span>

#include "frames/clsF.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_layout.h"

namespace tagdeck {

// A new frame object of the class that serves a kind; none for fkOther.
FramePtr NewFrameOfKind(eFrameKind a_ekind);

// A frame object built from a header and body as read: code, flags, then the parsed body.
// None for a code of kind fkOther; the class's error when it refuses the body.
FramePtr FrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body);

}  // namespace tagdeck
