#include "tagv2/tag_body.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {
namespace {

constexpr std::size_t kSizeFieldLength = 4;

// How long the extended header at the start of the bytes is, its size field included;
// none when its size field is missing. Version 3 counts the bytes after the field, in a
// plain number; version 4 counts them all, in 7-bit groups.
std::optional<uint64_t> extendedHeaderLength(std::span<const uint8_t> bytes, uint8_t version) {
  if (bytes.size() < kSizeFieldLength) return std::nullopt;
  const auto size = bytes.first(kSizeFieldLength);
  if (version == 4) return static_cast<uint64_t>(decodeSize(size));
  return kSizeFieldLength + decodePlainSize(size);
}

}  // namespace

Bytes resynchronised(std::span<const uint8_t> bytes) {
  Bytes out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out.push_back(bytes[i]);
    if (bytes[i] == 0xFF && i + 1 < bytes.size() && bytes[i + 1] == 0) ++i;
  }
  return out;
}

TagBody tagBodyOf(std::span<const uint8_t> fileStart) {
  TagBody body;
  body.header = tagHeaderOf(fileStart);
  if (!body.header.isReadable()) return body;
  int64_t declared = decodeSize(body.header.size);
  body.frames = storedBody(fileStart, static_cast<int32_t>(declared));
  if (body.header.isUnsynchronised() && body.header.version != 4) {
    body.resynchronisedBytes = resynchronised(body.frames);
    declared -= static_cast<int64_t>(body.frames.size() - body.resynchronisedBytes.size());
    body.frames = body.resynchronisedBytes;
  }
  if (body.header.hasExtendedHeader()) {
    const std::optional<uint64_t> skipped = extendedHeaderLength(body.frames, body.header.version);
    if (!skipped || *skipped > body.frames.size()) {
      body.intact = false;
      body.frames = {};
      declared = 0;
    } else {
      body.frames = body.frames.subspan(static_cast<std::size_t>(*skipped));
      declared -= static_cast<int64_t>(*skipped);
    }
  }
  body.declaredSize = static_cast<int32_t>(std::max<int64_t>(declared, 0));
  return body;
}

}  // namespace tagdeck::tagv2
