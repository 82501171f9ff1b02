#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"
#include "tagv1/tag_v1.h"
#include "tagdeck/error.h"
#include "tagdeck/save.h"
#include "tagv2/tag_builder.h"

namespace tagdeck::control {

// The part of a save that failed.
enum class SaveStep {
  Replace,  // no such file, no space, no permission, ...
  Tag,      // the new tag cannot be made: the old one runs past the end of the file or cannot
            // be read to its end, a value is too long
  Record,   // the file is too short to hold a record
};

struct SaveFailure {
  SaveStep step;
  RuntimeError error;
};

// What one save did. The tag and the record go out in one replacement: with a failure the
// file is as it was, byte for byte, and nothing else is told.
struct SaveResult {
  std::optional<SaveFailure> failure;
  uint64_t droppedTagBytes = 0;
  uint8_t droppedTrack = 0;  // the record's track number, whose room the comment took
  uint64_t links = 1;  // names the file had; only the one given was replaced
  bool changed = false;  // replaced (dry run: would be); false when it held those bytes already
};

// Replaces the file by one that begins with a tag of these values (built over its old tag,
// tagv2::buildTag) and ends with the record (tagv1::recordOver the record that is there, or
// after the end), in one step: the new file is written whole beside the old one, flushed,
// and renamed over it. A file that holds those bytes already, and any file in a dry run, is
// left alone. A read-only file is written too. Never raises.
SaveResult saveFile(const platform::Location& file, std::span<const tagv2::FrameValue> values, const tagv1::TagV1Fields& record,
                    const SaveOptions& options);

// Replaces the file by itself without the RE3v2 tag it begins with (of any version), in one
// step as saveFile does; a file without such a tag is left alone. A read-only file is
// written too. Never raises: returns what went wrong, if anything.
std::optional<RuntimeError> stripTag(const platform::Location& file);

}  // namespace tagdeck::control
