#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tagv2/frame_ids.h"

namespace tagdeck::tagv2 {

// How many bytes from the start of a file hold its tag, header included, when the file
// begins with a tag this engine reads; 0 otherwise. Reading that many (or all the file
// holds) gives readTagValues everything it needs.
std::size_t tagLength(std::span<const uint8_t> fileStart);

// Where a file's audio starts: after the tag it begins with (of any version) when the tag
// ends inside the file, else at 0.
uint64_t audioOffset(std::span<const uint8_t> fileStart, uint64_t fileLength);

// What a read shows of a tag: whether the file starts with one this engine reads, and the
// text of the first frame of each modelled code (see frameText), by frameIndex; empty
// without the frame.
struct TagValues {
  bool hasTag = false;
  std::array<std::string, kModelledFrameCount> texts;
};

// The values of the tag a file's first bytes hold, taken frame by frame without keeping
// the frames; bytes past them count as zero. Never fails: the walk ends at a modelled frame
// its class refuses, and the values before it stay.
TagValues readTagValues(std::span<const uint8_t> fileStart);

}  // namespace tagdeck::tagv2
