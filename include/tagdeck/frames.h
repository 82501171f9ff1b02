#pragma once

// Every frame of a file's RE3v2 tag, beyond the twelve values the control shows.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tagdeck/export.h"

namespace tagdeck {

// How a frame's content is shown, by its code: text frames (T... but TXXX), TXXX, comments
// and lyrics (COMM, USLT), URLs (W... but WXXX), WXXX, pictures (APIC; PIC in version 2).
enum class FrameShape { Text, DescribedText, Comment, Url, DescribedUrl, Picture, Other };

// One frame as stored, with what it holds by its shape. Texts are UTF-8.
struct TagFrame {
  std::string code;  // as stored: three characters in version 2
  std::array<uint8_t, 2> flags{};  // none in version 2
  uint64_t storedSize = 0;         // of the body, as stored
  FrameShape shape = FrameShape::Other;
  bool readable = true;     // false: encrypted, or a body that does not inflate or is cut short
  std::string language;     // Comment
  std::string description;  // DescribedText, Comment, DescribedUrl, Picture
  std::string text;         // Text, DescribedText, Comment; the URL of Url and DescribedUrl
  std::string mime;         // Picture (version 2's image format as its MIME type)
  uint8_t pictureType = 0;  // Picture
  uint64_t bytes = 0;       // Picture: the image's length; Other: the body's length
  std::vector<uint8_t> image;  // Picture: the image, where asked for (readPicture)
};

// What a frame shows, by its shape, as named fields in their order: "code", "flags" (4 hex
// digits), "size" (stored), then "text"; "description" and "text"; "language",
// "description" and "text"; "url"; "description" and "url"; "mime", "picture_type",
// "picture_type_name", "description" and "bytes"; or "bytes"; an unreadable frame
// "readable" (false) alone. `tagdeck frames --json`, C and Python show these.
struct FrameField {
  std::string_view name;
  std::variant<std::string, uint64_t, bool> value;
};
TAGDECK_API std::vector<FrameField> frameFields(const TagFrame& frame);

// The RE3v1 record's facts beyond the control's properties.
struct RecordFacts {
  uint8_t track = 0;  // 1-255; 0 when the record holds none
};

struct FileFrames {
  uint8_t version = 0;  // of the RE3v2 tag; 0 when the file begins with none this library reads
  std::vector<TagFrame> frames;  // in stored order
  std::optional<RecordFacts> record;  // when the file ends in an RE3v1 record
};

// The frames of a file's tag and its record's facts. Raises RuntimeError as ReadRE3 reports
// a file it cannot read (53, 70, ...).
TAGDECK_API FileFrames readFileFrames(const std::string& path);

// The name of a picture type (3: "front cover"); empty beyond 20.
TAGDECK_API std::string_view pictureTypeName(uint8_t type);

inline constexpr uint8_t kFrontCover = 3;

// A picture type from a number 0-20, a name ("front cover", any letter case) or a name's
// first word where it names one type alone ("front", "back", "lead"); none otherwise.
TAGDECK_API std::optional<uint8_t> pictureTypeFromUser(std::string_view text);

// The picture of a type in a file's tag: by default the front cover, else the first picture;
// none when the file has no such picture. Raises RuntimeError as readFileFrames does.
TAGDECK_API std::optional<TagFrame> readPicture(const std::string& path, std::optional<uint8_t> type = std::nullopt);

struct ImageFormat {
  std::string_view mime;
  std::string_view extension;  // without the dot
};

// An image's format by its first bytes: JPEG, PNG, GIF or WebP; none for anything else.
TAGDECK_API std::optional<ImageFormat> imageFormatOf(std::span<const uint8_t> image);

// The file extension for a picture read with its image: by the image's first bytes, else by
// its MIME type, else "bin".
TAGDECK_API std::string_view pictureExtension(const TagFrame& picture);

}  // namespace tagdeck
