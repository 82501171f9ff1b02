#pragma once

#include <cstdint>
#include <string_view>

namespace tagdeck::tagv2 {

// The twelve frames the tag engine models.
enum class FrameId : int32_t {
  Track = 1,
  Title,
  Artist,
  Album,
  Year,
  Genre,
  Comment,
  Composer,
  OriginalArtist,
  Copyright,
  Url,
  EncodedBy,
};

enum class FrameKind { Text, Url, Comment, Other };

// The four-character code of a frame identifier; empty for any other number.
std::string_view frameCode(FrameId id);
// The kind of a frame code, compared exactly and case-sensitively.
FrameKind frameKindOf(std::string_view code);

}  // namespace tagdeck::tagv2
