#include "control/file_snapshot.h"

#include <algorithm>

#include "audio/mpeg_header.h"
#include "audio/wav_header.h"
#include "tagv1/tag_v1.h"
#include "platform/file.h"
#include "tagv2/tag_reader.h"

namespace tagdeck::control {
namespace {

// Up to count bytes from offset on; fewer where the file ends first.
platform::ReadBytes readUpTo(platform::File& file, uint64_t offset, uint64_t count) {
  platform::ReadBytes bytes(static_cast<std::size_t>(count));
  bytes.resize(file.readAt(offset, bytes));
  return bytes;
}

uint64_t bytesToRead(uint64_t wanted, uint64_t length) { return std::min(wanted, length); }

// Reads on until the start holds the first `end` bytes, or the whole file.
void extendTo(platform::File& file, FileSnapshot& snapshot, uint64_t end) {
  const uint64_t startEnd = bytesToRead(end, snapshot.length);
  if (startEnd <= snapshot.start.size()) return;
  const std::size_t held = snapshot.start.size();
  snapshot.start.reserve(static_cast<std::size_t>(startEnd));  // no room to spare: a tag may be huge
  snapshot.start.resize(static_cast<std::size_t>(startEnd));
  snapshot.start.resize(held + file.readAt(held, std::span(snapshot.start).subspan(held)));
}

// The search for the first frame header looks at 4096 bytes after the tag. A header found,
// with every byte the analysis reads from it, in fewer bytes than that is the one the whole
// window gives: no position before it changes, so the rest need not be read.
bool settlesTheSearch(std::span<const uint8_t> window) {
  if (window.size() >= audio::kMpegSearchWindow) return true;
  const std::optional<audio::MpegHeader> header = audio::findMpegHeader(window);
  return header && header->offset + audio::kMpegHeaderSpan <= window.size();
}

// The last record-sized bytes; taken from the start when that already reached the end.
platform::Bytes lastBytes(platform::File& file, const FileSnapshot& snapshot) {
  if (snapshot.length < tagv1::kTagV1Length) return {};
  if (snapshot.start.size() == snapshot.length) {
    return platform::Bytes(snapshot.start.end() - tagv1::kTagV1Length, snapshot.start.end());
  }
  platform::Bytes last(tagv1::kTagV1Length);
  return file.readAt(snapshot.length - tagv1::kTagV1Length, last) == tagv1::kTagV1Length ? last : platform::Bytes();
}

}  // namespace

FileSnapshot readMp3Snapshot(const platform::Location& location) {
  platform::File file(location, platform::OpenMode::Read);
  FileSnapshot snapshot;
  snapshot.length = file.lengthAtOpen();
  snapshot.start = readUpTo(file, 0, bytesToRead(audio::kMpegSearchWindow, snapshot.length));
  snapshot.audioStart = tagv2::audioOffset(snapshot.start, snapshot.length);
  // A tag longer than the first read is read to its end with the search window after it,
  // in one go.
  if (const std::size_t tagLength = tagv2::tagLength(snapshot.start); tagLength > snapshot.start.size()) {
    extendTo(file, snapshot, tagLength + audio::kMpegSearchWindow);
  }
  if (!settlesTheSearch(std::span(snapshot.start).subspan(std::min<std::size_t>(snapshot.audioStart, snapshot.start.size())))) {
    extendTo(file, snapshot, snapshot.audioStart + audio::kMpegSearchWindow);
  }
  snapshot.end = lastBytes(file, snapshot);
  file.close();
  return snapshot;
}

WavSnapshot readWavSnapshot(const platform::Location& location) {
  platform::File file(location, platform::OpenMode::Read);
  WavSnapshot snapshot;
  snapshot.length = file.lengthAtOpen();
  const platform::ReadBytes start = readUpTo(file, 0, bytesToRead(audio::kWavHeaderLength, snapshot.length));
  snapshot.header = audio::parseWavHeader(start, snapshot.length, [&file](uint64_t offset, std::size_t count) {
    return file.readZeroFilled(offset, count);
  });
  file.close();
  return snapshot;
}

}  // namespace tagdeck::control
