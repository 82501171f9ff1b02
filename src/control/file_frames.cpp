/*
 * Lists and picks RE3v2 tag frames for display. Each frame becomes named fields, picture types map
 * between numbers and names, and a picture's file extension is chosen. readFileFrames and
 * readPicture both read a snapshot of the file's start and end bytes and list frames from the
 * start. readFileFrames also parses a record from the end bytes for its track number.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

#include "control/file_snapshot.h"
#include "platform/ascii_text.h"
#include "tagdeck/frames.h"
#include "tagv1/tag_v1.h"
#include "tagv2/frame_listing.h"
#include "tagv2/image_formats.h"

namespace tagdeck {
namespace {

// The index is the picture type number, so the 21 names cover types 0 to 20.
constexpr std::array<std::string_view, 21> kPictureTypeNames = {
    "other",        "file icon",        "other file icon",     "front cover",       "back cover",
    "leaflet page", "media",            "lead artist",         "artist",            "conductor",
    "band",         "composer",         "lyricist",            "recording location", "during recording",
    "during performance", "movie screen capture", "bright coloured fish", "illustration", "band logotype",
    "publisher logotype",
};

// A full name matches first, ignoring ASCII case. Otherwise a first word counts only when exactly
// one name starts with it. "lead" gives 7 and "file" gives 1, while "during" matches two names and
// gives nothing. Names without a space compare whole, since find gives npos.
std::optional<uint8_t> typeNamedBy(std::string_view name) {
  std::optional<uint8_t> byFirstWord;
  int firstWordMatches = 0;
  for (std::size_t type = 0; type < kPictureTypeNames.size(); ++type) {
    const std::string_view full = kPictureTypeNames[type];
    if (platform::equalIgnoringAsciiCase(full, name)) return static_cast<uint8_t>(type);
    if (platform::equalIgnoringAsciiCase(full.substr(0, full.find(' ')), name)) {
      byFirstWord = static_cast<uint8_t>(type);
      ++firstWordMatches;
    }
  }
  return firstWordMatches == 1 ? byFirstWord : std::nullopt;
}

// Two lowercase hex digits per flag byte, high nibble first; bytes 0x40 and 0x00 give "4000".
std::string hexFlags(const TagFrame& frame) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string hex;
  for (const uint8_t byte : frame.flags) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

// The fields of a frame's content by its shape.
std::vector<FrameField> contentFields(const TagFrame& frame) {
  // The Other shape leaves the switch and shows only the raw bytes.
  switch (frame.shape) {
    case FrameShape::Text: return {{"text", frame.text}};
    case FrameShape::DescribedText: return {{"description", frame.description}, {"text", frame.text}};
    case FrameShape::Comment: return {{"language", frame.language}, {"description", frame.description}, {"text", frame.text}};
    case FrameShape::Url: return {{"url", frame.text}};
    case FrameShape::DescribedUrl: return {{"description", frame.description}, {"url", frame.text}};
    case FrameShape::Picture:
      return {{"mime", frame.mime},
              {"picture_type", uint64_t{frame.pictureType}},
              {"picture_type_name", std::string(pictureTypeName(frame.pictureType))},
              {"description", frame.description},
              {"bytes", frame.bytes}};
    case FrameShape::Other: break;
  }
  return {{"bytes", frame.bytes}};
}

}  // namespace

std::vector<FrameField> frameFields(const TagFrame& frame) {
  // Code, flags and stored size always come first. An unreadable frame then gets readable=false
  // and no content fields.
  std::vector<FrameField> fields = {{"code", frame.code}, {"flags", hexFlags(frame)}, {"size", frame.storedSize}};
  if (!frame.readable) {
    fields.push_back({"readable", false});
    return fields;
  }
  std::vector<FrameField> content = contentFields(frame);
  fields.insert(fields.end(), std::make_move_iterator(content.begin()), std::make_move_iterator(content.end()));
  return fields;
}

FileFrames readFileFrames(const std::string& path) {
  const control::FileSnapshot snapshot = control::readMp3Snapshot(path);
  tagv2::TagListing listing = tagv2::listFrames(snapshot.start);
  FileFrames frames{listing.version, std::move(listing.frames), std::nullopt};
  // The record field stays empty unless parseTagV1 finds a record in the end bytes.
  if (const std::optional<tagv1::TagV1Record> record = tagv1::parseTagV1(snapshot.end)) frames.record = RecordFacts{record->track};
  return frames;
}

// Types above 20 give an empty name.
std::string_view pictureTypeName(uint8_t type) { return type < kPictureTypeNames.size() ? kPictureTypeNames[type] : std::string_view(); }

std::optional<uint8_t> pictureTypeFromUser(std::string_view text) {
  int number = 0;
  const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
  // When the whole text is a number, only 0..20 are accepted. "3" gives 3, while "21" is refused
  // without trying names.
  if (problem == std::errc() && end == text.data() + text.size() && !text.empty()) {
    if (number >= 0 && static_cast<std::size_t>(number) < kPictureTypeNames.size()) return static_cast<uint8_t>(number);
    return std::nullopt;
  }
  return typeNamedBy(text);
}

std::optional<TagFrame> readPicture(const std::string& path, std::optional<uint8_t> type) {
  const control::FileSnapshot snapshot = control::readMp3Snapshot(path);
  tagv2::TagListing listing = tagv2::listFrames(snapshot.start, true);
  const auto isPicture = [](const TagFrame& frame) { return frame.shape == FrameShape::Picture && frame.readable; };
  const auto ofType = [&](uint8_t wanted) {
    return std::find_if(listing.frames.begin(), listing.frames.end(),
                        [&](const TagFrame& frame) { return isPicture(frame) && frame.pictureType == wanted; });
  };
  // With no type asked, the front cover is tried first. Failing that, the first readable picture
  // is taken. An asked type gets no fallback.
  auto found = ofType(type.value_or(kFrontCover));
  if (found == listing.frames.end() && !type) found = std::find_if(listing.frames.begin(), listing.frames.end(), isPicture);
  if (found == listing.frames.end()) return std::nullopt;
  return std::move(*found);
}

std::optional<ImageFormat> imageFormatOf(std::span<const uint8_t> image) { return tagv2::imageFormatOfBytes(image); }

std::string_view pictureExtension(const TagFrame& picture) {
  // The content bytes decide first, then the MIME text; "bin" when neither names a format.
  std::optional<ImageFormat> format = tagv2::imageFormatOfBytes(picture.image);
  if (!format) format = tagv2::imageFormatOfMime(picture.mime);
  return format ? format->extension : "bin";
}

}  // namespace tagdeck
