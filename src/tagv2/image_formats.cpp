/*
 * Identifies picture formats from a fixed table of four, by leading bytes, by MIME type or by
 * version-2 name, and the first match in table order wins. Leading bytes are first mapped to a
 * MIME type and then looked up like any other MIME type.
 */
#include "tagv2/image_formats.h"

#include <algorithm>
#include <array>

namespace tagdeck::tagv2 {
namespace {

// WebP's empty version2Name means version 2 has no name for it, which is why name lookups refuse
// empty names.
struct KnownFormat {
  ImageFormat format;
  std::string_view version2Name;  // empty: version 2 has none
};

constexpr std::array<KnownFormat, 4> kFormats = {{
    {{"image/jpeg", "jpg"}, "JPG"},
    {{"image/png", "png"}, "PNG"},
    {{"image/gif", "gif"}, "GIF"},
    {{"image/webp", "webp"}, ""},
}};

template <typename Matches>
std::optional<ImageFormat> formatWhere(Matches matches) {
  const auto found = std::find_if(kFormats.begin(), kFormats.end(), matches);
  if (found == kFormats.end()) return std::nullopt;
  return found->format;
}

bool startsWith(std::span<const uint8_t> bytes, std::string_view prefix, std::size_t at = 0) {
  if (bytes.size() < at + prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char expected, uint8_t byte) { return static_cast<uint8_t>(expected) == byte; });
}

std::string_view mimeByFirstBytes(std::span<const uint8_t> image) {
  if (startsWith(image, "\xFF\xD8\xFF")) return "image/jpeg";
  if (startsWith(image, "\x89PNG\r\n\x1A\n")) return "image/png";
  if (startsWith(image, "GIF87a") || startsWith(image, "GIF89a")) return "image/gif";
  // WebP is a RIFF container: its "WEBP" kind sits at offset 8, after the four-byte chunk size.
  if (startsWith(image, "RIFF") && startsWith(image, "WEBP", 8)) return "image/webp";
  return {};
}

}  // namespace

std::optional<ImageFormat> imageFormatOfBytes(std::span<const uint8_t> image) { return imageFormatOfMime(mimeByFirstBytes(image)); }

std::optional<ImageFormat> imageFormatOfMime(std::string_view mime) {
  // An empty MIME type, which unrecognised bytes produce, matches no row.
  return formatWhere([&](const KnownFormat& known) { return !mime.empty() && known.format.mime == mime; });
}

std::string mimeOfVersion2Format(std::string_view name) {
  const std::optional<ImageFormat> format =
      formatWhere([&](const KnownFormat& known) { return !name.empty() && known.version2Name == name; });
  // "PNG" gives "image/png"; "BMP" is not in the table and comes back unchanged as "BMP".
  return std::string(format ? format->mime : name);
}

}  // namespace tagdeck::tagv2
