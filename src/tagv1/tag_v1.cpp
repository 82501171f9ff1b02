#include "tagv1/tag_v1.h"

#include <algorithm>
#include <tuple>

#include "platform/ascii_text.h"
#include "platform/bytes.h"
#include "platform/code_page.h"
#include "tagdeck/error.h"

namespace tagdeck::tagv1 {
namespace {

constexpr std::size_t kCommentOffset =
    kTagV1MarkerLength + kTagV1TitleWidth + kTagV1ArtistWidth + kTagV1AlbumWidth + kTagV1YearWidth;
// A NUL here and a byte other than NUL after it: a record with a track number.
constexpr std::size_t kTrackMarkOffset = kCommentOffset + kTagV1TrackCommentWidth;
constexpr std::size_t kTrackOffset = kTrackMarkOffset + 1;

// The field at [offset, offset + width), up to its first NUL (other programs pad with NULs),
// without the spaces at its ends.
std::string strippedField(std::span<const uint8_t> record, std::size_t offset, std::size_t width) {
  auto field = record.subspan(offset, width);
  field = field.first(static_cast<std::size_t>(std::find(field.begin(), field.end(), uint8_t{0}) - field.begin()));
  auto first = std::find_if(field.begin(), field.end(), [](uint8_t b) { return b != ' '; });
  auto last = std::find_if(field.rbegin(), field.rend(), [](uint8_t b) { return b != ' '; }).base();
  if (first >= last) return {};
  return std::string(first, last);
}

// Puts a text cut or padded with spaces to its width; true when a character the code page
// lacks was written as "?".
bool putField(std::array<uint8_t, kTagV1BodyLength>& body, std::size_t& offset, std::string_view text,
              std::size_t width) {
  const platform::CodePageBytes bytes = platform::toCodePage(text);
  for (std::size_t i = 0; i < width; ++i) {
    body[offset + i] = i < bytes.bytes.size() ? static_cast<uint8_t>(bytes.bytes[i]) : uint8_t{' '};
  }
  offset += width;
  return bytes.lostAnyIn(width);
}

bool sameValues(const TagV1Record& a, const TagV1Record& b) {
  return std::tie(a.title, a.artist, a.album, a.year, a.comment, a.genre) ==
         std::tie(b.title, b.artist, b.album, b.year, b.comment, b.genre);
}

// A comment of 28 bytes or fewer leaves the last two of its field as padding.
bool leavesTrackRoom(std::span<const uint8_t> record) {
  return record[kTrackMarkOffset] == ' ' && record[kTrackOffset] == ' ';
}

}  // namespace

std::optional<TagV1Record> parseTagV1(std::span<const uint8_t> record) {
  if (record.size() < kTagV1Length) return std::nullopt;
  record = record.last(kTagV1Length);
  if (!beginsWithRecordMarker(record)) return std::nullopt;
  TagV1Record fields;
  std::size_t offset = kTagV1MarkerLength;
  auto next = [&](std::size_t width) {
    auto text = strippedField(record, offset, width);
    offset += width;
    return text;
  };
  fields.title = next(kTagV1TitleWidth);
  fields.artist = next(kTagV1ArtistWidth);
  fields.album = next(kTagV1AlbumWidth);
  fields.year = next(kTagV1YearWidth);
  if (record[kTrackMarkOffset] == 0 && record[kTrackOffset] != 0) fields.track = record[kTrackOffset];
  fields.comment = strippedField(record, offset, fields.track != 0 ? kTagV1TrackCommentWidth : kTagV1CommentWidth);
  offset += kTagV1CommentWidth;
  fields.genre = record[offset];
  return fields;
}

TagV1Fields makeTagV1Fields(std::string_view title, std::string_view artist, std::string_view album,
                            std::string_view year, std::string_view comment, uint8_t genre) {
  TagV1Fields fields;
  std::size_t offset = 0;
  const std::array<std::pair<std::string_view, std::size_t>, 5> texts{{{title, kTagV1TitleWidth},
                                                                       {artist, kTagV1ArtistWidth},
                                                                       {album, kTagV1AlbumWidth},
                                                                       {year, kTagV1YearWidth},
                                                                       {comment, kTagV1CommentWidth}}};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    fields.lossy[i] = putField(fields.bytes, offset, texts[i].first, texts[i].second);
  }
  fields.bytes[offset] = genre;
  return fields;
}

bool beginsWithRecordMarker(std::span<const uint8_t> bytes) {
  return bytes.size() >= kTagV1MarkerLength &&
         platform::equalIgnoringAsciiCase(std::string_view(reinterpret_cast<const char*>(bytes.data()), kTagV1MarkerLength), "tag");
}

platform::Bytes recordBytes(const TagV1Fields& fields) {
  platform::Bytes record(kTagV1Length);
  const std::string_view marker = "TAG";
  std::copy(marker.begin(), marker.end(), record.begin());
  std::copy(fields.bytes.begin(), fields.bytes.end(), record.begin() + kTagV1MarkerLength);
  return record;
}

RecordToWrite recordOver(const TagV1Fields& fields, std::span<const uint8_t> stored) {
  RecordToWrite written{recordBytes(fields), 0};
  const std::optional<TagV1Record> old = parseTagV1(stored);
  if (!old) return written;
  // Compared as a read gives them, so values read and saved back unchanged keep the
  // stored bytes that no value shows.
  if (sameValues(*parseTagV1(written.bytes), *old)) {
    const std::span<const uint8_t> storedRecord = stored.last(kTagV1Length);
    written.bytes.assign(storedRecord.begin(), storedRecord.end());
  } else if (old->track != 0 && leavesTrackRoom(written.bytes)) {
    written.bytes[kTrackMarkOffset] = 0;
    written.bytes[kTrackOffset] = old->track;
  } else {
    written.droppedTrack = old->track;
  }
  return written;
}

}  // namespace tagdeck::tagv1
