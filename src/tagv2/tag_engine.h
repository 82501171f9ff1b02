#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "frames/frame_list.h"
#include "platform/safe_replace.h"
#include "tagdeck/error.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace tagdeck::tagv2 {

// How many bytes from the start of a file hold its tag, header included, when the file
// begins with a tag this engine reads; 0 otherwise. Reading that many (or all the file
// holds) gives read() everything it needs.
std::size_t tagLength(std::span<const uint8_t> fileStart);

// Where a file's audio starts: after the tag it begins with (of any version) when the tag
// ends inside the file, else at 0.
uint64_t audioOffset(std::span<const uint8_t> fileStart, uint64_t fileLength);

// The start of a file's replacement: the new tag in place of the file's first `replaces`
// bytes. When the tag cannot be made for a reason of its content (the old tag runs past the
// end of the file or cannot be read to its end, a value is too long), `failure` says why
// and the replacement keeps the old bytes: no tag, nothing replaced.
struct NewTagStart {
  NewTag tag;
  uint64_t replaces = 0;
  uint64_t droppedBytes = 0;  // of the old tag, which could not be read
  std::optional<RuntimeError> failure;
};

// What a read shows of a tag: whether the file starts with one this engine reads, and each
// modelled frame's value (see TagEngine::values).
struct TagValues {
  bool hasTag = false;
  std::array<std::string, kModelledFrameCount> texts;
};

// The values TagEngine::read then values() give for a file's first bytes, taken frame by
// frame without keeping the frames: a report of many files reads only this.
TagValues readTagValues(std::span<const uint8_t> fileStart);

// The RE3v2.3 tag of one file: its modelled frames, read from the file's first bytes,
// written to and stripped from the file. Writing and stripping never raise: they return
// what went wrong, if anything.
class TagEngine {
 public:
  // Reads the tag from a file's first bytes (as many of tagLength() as the file holds);
  // bytes past them count as zero. Never fails: the frames read before a frame that its
  // class refuses stay.
  void read(std::span<const uint8_t> fileStart);

  bool hasTag() const noexcept { return hasTag_; }
  const frames::FrameList& frames() const noexcept { return frames_; }

  // The frame's text in UTF-8 (see frameText); empty without the frame. Of several frames
  // of one code, the first counts.
  std::string value(FrameId id) const;
  // Every modelled frame's value, by frameIndex, from one pass over the frames.
  std::array<std::string, kModelledFrameCount> values() const;
  // Sets the frame's text from UTF-8 (see setFrameText), adding the frame (after the
  // others) when there is none.
  void setValue(FrameId id, const std::string& text);

  // Replaces the file by one that starts with a tag of these frames, followed by the frames
  // of its old version-3 tag that none of them stands for, then its audio. A frame whose
  // text the old tag holds already in its place goes out as the old tag stored it, and so
  // does every frame carried over. An old tag that cannot be read to its end (or one of another version
  // that is not empty) fails the write and stays, unless replaceUnreadable: then what could
  // not be read is dropped (droppedBytes()).
  [[nodiscard]] std::optional<RuntimeError> write(const std::string& path, bool ignoreReadOnly,
                                                  bool replaceUnreadable = false);
  // The tag that takes the place of the old one of the file open in source, built as write()
  // builds it. Raises only when the file cannot be read.
  NewTagStart newStart(platform::RewriteSource& source, bool replaceUnreadable) const;
  // Bytes of the old tag the last write dropped.
  uint64_t droppedBytes() const noexcept { return droppedBytes_; }
  // Replaces the file by its audio without the tag; a file without a tag is left alone.
  [[nodiscard]] std::optional<RuntimeError> strip(const std::string& path, bool ignoreReadOnly);

 private:
  frames::FrameList frames_;
  bool hasTag_ = false;
  uint64_t droppedBytes_ = 0;
};

}  // namespace tagdeck::tagv2
