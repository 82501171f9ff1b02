#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tagdeck/frames.h"

namespace tagdeck::tagv2 {

// The image formats a picture frame holds, known by their first bytes (JPEG, PNG, GIF,
// WebP), by their MIME type, or by version 2's three-letter name ("JPG").
std::optional<ImageFormat> imageFormatOfBytes(std::span<const uint8_t> image);
std::optional<ImageFormat> imageFormatOfMime(std::string_view mime);
// The MIME type of a version-2 image format name; the name itself when it is none of ours.
std::string mimeOfVersion2Format(std::string_view name);

}  // namespace tagdeck::tagv2
