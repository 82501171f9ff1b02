#pragma once

#include <span>

#include "frames/frame_list.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// The whole new tag: header, the frames of the list in order, the carried frames as
// stored, then zero padding to a multiple of 257. Error 6 when the body outgrows the size
// coding.
Bytes buildTag(const frames::FrameList& frames, std::span<const Bytes> carried);

}  // namespace tagdeck::tagv2
