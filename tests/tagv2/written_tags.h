#pragma once

// Builders for tags as this engine writes them and as other programs write them.

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/byte_builders.h"
#include "tagv2/tag_builder.h"
#include "tagv2/tag_reader.h"

namespace tagdeck::testing {

// A frame whose size is a plain 32-bit big-endian number, as other programs write it.
inline Bytes plainFrame(const std::string& code, const Bytes& body, Bytes flags = {0, 0}) {
  const auto size = static_cast<uint32_t>(body.size());
  const Bytes sizeBytes = {static_cast<uint8_t>(size >> 24), static_cast<uint8_t>(size >> 16),
                           static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  return concat({frameHeader(code, sizeBytes, flags), body});
}

// A whole tag as the engine writes one: these frames, then zeros to a multiple of 257.
inline Bytes paddedTag(const Bytes& frames) {
  const std::size_t pad = (257 - frames.size() % 257) % 257;
  return tag(concat({frames, zeros(pad)}));
}

// Data as a compressed frame holds it (zlib).
inline Bytes compressed(const Bytes& data) {
  uLongf length = compressBound(static_cast<uLong>(data.size()));
  Bytes out(length);
  if (compress(out.data(), &length, data.data(), static_cast<uLong>(data.size())) != Z_OK) return {};
  out.resize(length);
  return out;
}

// A tag whose body keeps the given size, these frames then zero padding: the room a save keeps.
inline Bytes tagOfSize(const Bytes& frames, std::size_t bodySize, uint8_t version = 3) {
  return tag(concat({frames, zeros(bodySize - frames.size())}), version);
}

// The tag the builder makes of these values over an old tag, in one buffer.
inline Bytes builtTag(const Bytes& oldTag, const std::vector<tagv2::FrameValue>& values) {
  return tagv2::buildTag(oldTag, values, false).tag.joined();
}

// A text frame as the builder writes one set to the text: encoding 0, text, NUL.
inline Bytes writtenText(const std::string& code, const std::string& text) {
  return frame(code, concat({textBody(text), {0}}));
}

// The codes of the modelled frames whose values a read shows, in the order of the twelve.
inline std::vector<std::string> codesRead(const Bytes& fileStart) {
  const tagv2::TagValues values = tagv2::readTagValues(fileStart);
  std::vector<std::string> codes;
  for (int32_t id = 1; id <= static_cast<int32_t>(tagv2::kModelledFrameCount); ++id) {
    const auto frameId = static_cast<tagv2::FrameId>(id);
    if (!values.texts[tagv2::frameIndex(frameId)].empty()) codes.emplace_back(tagv2::frameCode(frameId));
  }
  return codes;
}

// The frame codes a reader that takes every frame size as a plain 32-bit number finds in
// a tag, up to padding; then "(stuck)" when a frame runs past the tag or the padding is not
// all zero.
inline std::vector<std::string> plainSizeWalk(const Bytes& file) {
  const std::size_t end = 10 + (std::size_t{file.at(6)} << 21 | std::size_t{file.at(7)} << 14 |
                                std::size_t{file.at(8)} << 7 | std::size_t{file.at(9)});
  std::vector<std::string> codes;
  std::size_t pos = 10;
  while (pos + 10 <= end && file.at(pos) != 0) {
    const std::size_t size = std::size_t{file.at(pos + 4)} << 24 | std::size_t{file.at(pos + 5)} << 16 |
                             std::size_t{file.at(pos + 6)} << 8 | std::size_t{file.at(pos + 7)};
    codes.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(pos), file.begin() + static_cast<std::ptrdiff_t>(pos + 4));
    pos += 10 + size;
  }
  for (; pos < end; ++pos) {
    if (file.at(pos) != 0) break;
  }
  if (pos != end) codes.emplace_back("(stuck)");
  return codes;
}

}  // namespace tagdeck::testing
