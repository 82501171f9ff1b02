#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "tagv2/frame_ids.h"
#include "tagv2/tag_writer.h"

namespace tagdeck::tagv2 {

// One value of a new tag: the frame it goes in and its UTF-8 text, a copy of its own (a
// host may change the control's texts while a save waits on its event loop).
struct FrameValue {
  FrameId id;
  std::string text;
};

// A new tag built to take the place of an old one. Its pieces view the old tag's bytes,
// which must outlive it.
struct BuiltTag {
  NewTag tag;
  uint64_t droppedBytes = 0;  // of the old tag, which could not be read
};

// The tag that takes the place of oldTag: a file's first bytes up to where its tag ends,
// header included (empty when the file begins with no tag of ours); declared bytes it lacks
// count as zero. The new tag keeps a readable old tag's version (2, 3 or 4; else it is
// version 3) and its room when the frames fit. It holds a frame for each value in their
// order (a later value of a frame changes the text of the first; numbers outside the twelve
// are passed over), each as the old tag stored it when it holds the same text there, then
// the frames of the old tag that none of them stands for, with their stored bodies and flags.
//
// An old tag that cannot be read to its end (or one of a version it does not read that is
// not empty) is error 75, unless replaceUnreadable: then what could not be read is dropped. Error 6
// when the new tag outgrows the size coding.
BuiltTag buildTag(std::span<const uint8_t> oldTag, std::span<const FrameValue> values, bool replaceUnreadable);

}  // namespace tagdeck::tagv2
