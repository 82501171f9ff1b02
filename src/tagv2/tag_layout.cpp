#include "tagv2/tag_layout.h"

#include <algorithm>

#include "tagdeck/error.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {
namespace {

// The first ten bytes of a file; error 9 when fewer are given.
TagHeader parseTagHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kTagHeaderLength) raise(errSubscriptOutOfRange, "parseTagHeader");
  TagHeader header;
  header.id = platform::textOf(bytes.first(3));
  header.version = bytes[3];
  header.revision = bytes[4];
  header.flags = bytes[5];
  copyBytes(bytes.subspan(6, 4), header.size);
  return header;
}

}  // namespace

TagHeader tagHeaderOf(std::span<const uint8_t> fileStart) {
  std::array<uint8_t, kTagHeaderLength> header{};
  std::copy_n(fileStart.begin(), std::min(fileStart.size(), header.size()), header.begin());
  return parseTagHeader(header);
}

std::span<const uint8_t> storedBody(std::span<const uint8_t> fileStart, int32_t declaredSize) {
  if (fileStart.size() <= kTagHeaderLength) return {};
  const std::size_t held = fileStart.size() - kTagHeaderLength;
  return fileStart.subspan(kTagHeaderLength, std::min(held, static_cast<std::size_t>(std::max(declaredSize, 0))));
}

Bytes tagHeaderBytes(int32_t bodySize) {
  Bytes bytes{'R', 'E', '3', kTagVersion, 0, 0, 0, 0, 0, 0};
  std::array<uint8_t, 4> size{};
  encodeSize(bodySize, size);
  copyBytes(size, std::span(bytes).subspan(6, 4));
  return bytes;
}

uint64_t audioStart(const TagHeader& header, uint64_t fileLength) {
  if (!header.isOurs()) return 0;
  const uint64_t tagEnd = kTagHeaderLength + static_cast<uint64_t>(decodeSize(header.size));
  if (tagEnd > fileLength) raise(errOverflow, "audioStart");
  return tagEnd;
}

FrameHeader parseFrameHeader(std::span<const uint8_t> bytes) {
  if (bytes.size() < kFrameHeaderLength) raise(errSubscriptOutOfRange, "parseFrameHeader");
  FrameHeader header;
  header.code = platform::textOf(bytes.first(4));
  copyBytes(bytes.subspan(4, 4), header.size);
  copyBytes(bytes.subspan(8, 2), header.flags);
  return header;
}

void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  if (destination.size() < source.size()) raise(errSubscriptOutOfRange, "copyBytes");
  std::copy(source.begin(), source.end(), destination.begin());
}

int64_t paddingFor(int64_t total) {
  const int64_t rest = total % kPaddingUnit;
  return rest == 0 ? 0 : kPaddingUnit - rest;
}

}  // namespace tagdeck::tagv2
