#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "tagv2/tag_layout.h"

namespace tagdeck::tagv2 {

// Every FF 00 of the bytes as FF: what unsynchronisation stored, given back.
Bytes resynchronised(std::span<const uint8_t> bytes);

// The frames of a readable tag as the walk takes them: a whole-tag unsynchronisation
// undone (versions 2 and 3; version 4 undoes it frame by frame) and the extended header
// skipped. Bytes declared beyond the file's count as zero.
struct TagBody {
  TagHeader header;
  Bytes resynchronisedBytes;          // holds the body when unsynchronisation was undone
  std::span<const uint8_t> frames;    // the stored frame bytes: a view of the file start or of the above
  int32_t declaredSize = 0;           // of the frames: what the walk may reach
  bool intact = true;                 // false: an extended header that runs past the tag
};

// The body of the tag a file start holds; nothing when it holds no readable tag.
TagBody tagBodyOf(std::span<const uint8_t> fileStart);

}  // namespace tagdeck::tagv2
