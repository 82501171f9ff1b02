#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

inline constexpr std::size_t kModelledFrameCount = 12;

// The position of a frame identifier among the modelled ones, from 0.
constexpr std::size_t frameIndex(FrameId id) { return static_cast<std::size_t>(id) - static_cast<std::size_t>(FrameId::Track); }

enum class FrameKind { Text, Url, Comment, Other };

// The four-character code of a frame identifier; empty for any other number.
std::string_view frameCode(FrameId id);
// The code of a frame identifier in a tag version: version 2's three characters, else the
// four above (version 4 writes the year as TDRC unless the tag keeps a TYER; the builder
// chooses).
std::string_view frameCode(FrameId id, uint8_t version);
// Version 4's recording time, which stands for the year there.
inline constexpr std::string_view kRecordingTimeCode = "TDRC";
// The identifier of a modelled frame code, compared exactly; none for any other code.
std::optional<FrameId> frameIdOf(std::string_view code);
// The same in a tag version: version 2's codes, version 4's TDRC as the year too.
std::optional<FrameId> frameIdOf(std::string_view code, uint8_t version);
// The kind of a frame code, compared exactly and case-sensitively.
FrameKind frameKindOf(std::string_view code);
// The kind of a modelled frame.
FrameKind frameKindOf(FrameId id);

}  // namespace tagdeck::tagv2
