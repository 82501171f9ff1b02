#pragma once

#include <span>

#include "frames/frame.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// A frame as this engine writes it: code, size in 7-bit groups, flags, then the body.
// Error 6 when the body outgrows the size coding.
Bytes frameBytes(const frames::Frame& frame);

// The whole new tag: header, the frames (each header and body) in order, then zero padding
// to a multiple of 257. Error 6 when the body outgrows the size coding.
Bytes buildTag(std::span<const std::span<const uint8_t>> frames);

}  // namespace tagdeck::tagv2
