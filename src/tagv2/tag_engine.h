#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "frames/frame_list.h"
#include "tagdeck/error.h"
#include "tagv2/frame_ids.h"

namespace tagdeck::tagv2 {

// How many bytes from the start of a file hold its tag, header included, when the file
// begins with a tag this engine reads; 0 otherwise. Reading that many (or all the file
// holds) gives read() everything it needs.
std::size_t tagLength(std::span<const uint8_t> fileStart);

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

  // The data of the frame, NULs made spaces and spaces trimmed; empty without the frame.
  std::string value(FrameId id) const;
  // Sets the frame's data, adding the frame (after the others) when there is none.
  void setValue(FrameId id, const std::string& data);

  // Replaces the file by one that starts with a tag of these frames, followed by the frames
  // of its old version-3 tag that the engine does not model, then its audio.
  [[nodiscard]] std::optional<RuntimeError> write(const std::string& path, bool ignoreReadOnly);
  // Replaces the file by its audio without the tag; a file without a tag is left alone.
  [[nodiscard]] std::optional<RuntimeError> strip(const std::string& path, bool ignoreReadOnly);

 private:
  frames::FrameList frames_;
  bool hasTag_ = false;
};

}  // namespace tagdeck::tagv2
