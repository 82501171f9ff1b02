#include <array>
#include <string_view>

#include "control/file_snapshot.h"
#include "tagdeck/frames.h"
#include "tagv1/tag_v1.h"
#include "tagv2/frame_listing.h"

namespace tagdeck {
namespace {

constexpr std::array<std::string_view, 21> kPictureTypeNames = {
    "other",        "file icon",        "other file icon",     "front cover",       "back cover",
    "leaflet page", "media",            "lead artist",         "artist",            "conductor",
    "band",         "composer",         "lyricist",            "recording location", "during recording",
    "during performance", "movie screen capture", "bright coloured fish", "illustration", "band logotype",
    "publisher logotype",
};

}  // namespace

FileFrames readFileFrames(const std::string& path) {
  const control::FileSnapshot snapshot = control::readMp3Snapshot(path);
  tagv2::TagListing listing = tagv2::listFrames(snapshot.start);
  FileFrames frames{listing.version, std::move(listing.frames), std::nullopt};
  if (const std::optional<tagv1::TagV1Record> record = tagv1::parseTagV1(snapshot.end)) frames.record = RecordFacts{record->track};
  return frames;
}

std::string_view pictureTypeName(uint8_t type) { return type < kPictureTypeNames.size() ? kPictureTypeNames[type] : std::string_view(); }

}  // namespace tagdeck
