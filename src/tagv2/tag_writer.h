#pragma once

#include <span>
#include <vector>

#include "frames/clsF2.h"

namespace tagdeck {

// The frames of an old version-3 tag body that the model does not hold (every code outside
// the twelve), each as its header and body exactly as stored, in their order. Only the
// frames the reading walk reaches count: the walk ends where reading would end it.
std::vector<ByteArray> CarriedFrames(std::span<const uint8_t> a_oldbody);

// The whole new tag: header, the frames of the collection in order, the carried frames,
// then zero padding to a multiple of 257. Error 6 when the body outgrows the size coding.
ByteArray BuildTag(const clsF2& a_frames, const std::vector<ByteArray>& a_carried);

}  // namespace tagdeck
