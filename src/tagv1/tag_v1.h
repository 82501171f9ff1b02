#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace tagdeck::tagv1 {

// The RE3v1 record: the last 128 bytes of an MP3 file, "TAG" and a fixed-width body.
inline constexpr std::size_t kTagV1Length = 128;
inline constexpr std::size_t kTagV1MarkerLength = 3;  // "TAG"
inline constexpr std::size_t kTagV1BodyLength = 125;
inline constexpr std::size_t kTagV1TitleWidth = 30;
inline constexpr std::size_t kTagV1ArtistWidth = 30;
inline constexpr std::size_t kTagV1AlbumWidth = 30;
inline constexpr std::size_t kTagV1YearWidth = 4;
inline constexpr std::size_t kTagV1CommentWidth = 30;
// A record with a track number: a comment of 28 bytes, a NUL, then the track byte.
inline constexpr std::size_t kTagV1TrackCommentWidth = 28;

// A record as read. Texts are bytes of the code page, each ending at its first NUL and
// stripped of spaces at both ends.
struct TagV1Record {
  std::string title;
  std::string artist;
  std::string album;
  std::string year;
  std::string comment;
  uint8_t genre = 0;
  uint8_t track = 0;  // 0: none
};

// The record in the last 128 bytes of a file; none when they do not begin with "tag" in
// any letter case, or when fewer than 128 bytes are given.
std::optional<TagV1Record> parseTagV1(std::span<const uint8_t> record);

// The record body as written: title, artist, album, year, comment and the genre byte.
struct TagV1Fields {
  std::array<uint8_t, kTagV1BodyLength> bytes{};
  // For the five texts in order: a character the code page lacks was written as "?".
  std::array<bool, 5> lossy{};
};

// Builds the body from UTF-8 texts, each cut or padded with spaces to its width, and the
// genre byte.
TagV1Fields makeTagV1Fields(std::string_view title, std::string_view artist, std::string_view album,
                            std::string_view year, std::string_view comment, uint8_t genre);

// Whether bytes begin with the record's marker, "tag" in any letter case: a record is there.
bool beginsWithRecordMarker(std::span<const uint8_t> bytes);

// The record as written: "TAG", then the body.
platform::Bytes recordBytes(const TagV1Fields& fields);

// What a save puts where a record may be stored.
struct RecordToWrite {
  platform::Bytes bytes;
  uint8_t droppedTrack = 0;  // the stored record's track number, whose room the comment took
};

// The record made of these fields over `stored`, the 128 bytes where it goes. A stored
// record holding the same texts and genre (as a read gives them) is written as it is, its
// NUL padding and track number kept; a changed one keeps the track number when the comment
// leaves it room.
RecordToWrite recordOver(const TagV1Fields& fields, std::span<const uint8_t> stored);

}  // namespace tagdeck::tagv1
