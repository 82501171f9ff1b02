#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tagdeck/frames.h"

namespace tagdeck::tagv2 {

// Every frame of the tag a file's first bytes hold, in stored order, as far as the walk
// reaches.
struct TagListing {
  uint8_t version = 0;  // 0 when they hold no tag this engine reads
  std::vector<TagFrame> frames;
};

// With keepImages, each picture's image too (TagFrame::image).
TagListing listFrames(std::span<const uint8_t> fileStart, bool keepImages = false);

}  // namespace tagdeck::tagv2
