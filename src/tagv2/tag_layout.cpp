/*
 * Reads and writes the fixed layouts around a tag's frames: the ten-byte tag header and its
 * footer, the frame header of each version, and the padding that rounds a body up. Headers from a
 * file's start go through a zero-filled ten-byte copy so a short file still parses. Sizes use the
 * 7-bit coding of size_codec for tags and version-4 frames, and a plain coding for version-2 and
 * version-3 frames.
 */
#include "tagv2/tag_layout.h"

#include <algorithm>

#include "frames/frame.h"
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
  // The size stays coded here; length() and the readers decode it when needed.
  copyBytes(bytes.subspan(6, 4), header.size);
  return header;
}

}  // namespace

TagHeader tagHeaderOf(std::span<const uint8_t> fileStart) {
  // Bytes the file lacks stay zero, so parseTagHeader never raises on this copy.
  std::array<uint8_t, kTagHeaderLength> header{};
  std::copy_n(fileStart.begin(), std::min(fileStart.size(), header.size()), header.begin());
  return parseTagHeader(header);
}

std::span<const uint8_t> storedBody(std::span<const uint8_t> fileStart, int32_t declaredSize) {
  if (fileStart.size() <= kTagHeaderLength) return {};
  const std::size_t held = fileStart.size() - kTagHeaderLength;
  // A negative declared size counts as 0. With a 30-byte file start and a declared 100, held is 20
  // and the view is bytes 10 to 29.
  return fileStart.subspan(kTagHeaderLength, std::min(held, static_cast<std::size_t>(std::max(declaredSize, 0))));
}

uint64_t TagHeader::length() const {
  // Only version 4 with the footer flag adds the ten footer bytes.
  return kTagHeaderLength + static_cast<uint64_t>(decodeSize(size)) + (hasFooter() ? kTagFooterLength : 0);
}

FrameFormat frameFormatOf(uint8_t version) {
  // Version 2 gives a 6-byte header with a 3-character code, so sizeLength is 6 - 3 = 3; the
  // others give 10 - 4 - 2 = 4.
  if (version == 2) return FrameFormat{2, 6, 3};
  return FrameFormat{version, kFrameHeaderLength, 4};
}

Bytes tagHeaderBytes(int32_t bodySize, uint8_t version, uint8_t flags) {
  // The revision byte is always written as 0, and the four zero size bytes are filled just below.
  Bytes bytes{'R', 'E', '3', version, 0, flags, 0, 0, 0, 0};
  std::array<uint8_t, 4> size{};
  encodeSize(bodySize, size);
  copyBytes(size, std::span(bytes).subspan(6, 4));
  return bytes;
}

Bytes tagFooterBytes(int32_t bodySize, uint8_t version, uint8_t flags) {
  Bytes bytes = tagHeaderBytes(bodySize, version, flags);
  // The footer is the header with its first three bytes replaced by "3ER".
  std::copy_n("3ER", 3, bytes.begin());
  return bytes;
}

uint64_t audioStart(const TagHeader& header, uint64_t fileLength) {
  if (!header.isOurs()) return 0;
  const uint64_t tagEnd = header.length();
  if (tagEnd > fileLength) raise(errOverflow, "audioStart");
  return tagEnd;
}

FrameHeader parseFrameHeader(std::span<const uint8_t> bytes, const FrameFormat& format) {
  if (bytes.size() < format.headerLength) raise(errSubscriptOutOfRange, "parseFrameHeader");
  FrameHeader header;
  header.code = platform::textOf(bytes.first(format.codeLength));
  const auto size = bytes.subspan(format.codeLength, format.sizeLength());
  copyBytes(size, std::span(header.size).last(size.size()));
  if (format.hasFlags()) copyBytes(bytes.subspan(format.codeLength + size.size(), 2), header.flags);
  return header;
}

Bytes frameHeaderBytes(const FrameFormat& format, std::string_view code, uint64_t bodySize, std::array<uint8_t, 2> flags) {
  const uint64_t largest =
      format.version == 4 ? static_cast<uint64_t>(kLargestCodedSize) : (uint64_t{1} << (8 * format.sizeLength())) - 1;
  if (bodySize > largest) raise(errOverflow, "frameHeaderBytes");
  Bytes bytes(format.headerLength, 0);
  const std::string fitted = frames::fixedWidth(code, format.codeLength);
  std::copy(fitted.begin(), fitted.end(), bytes.begin());
  const auto size = std::span(bytes).subspan(format.codeLength, format.sizeLength());
  if (format.version == 4) {
    encodeSize(static_cast<int32_t>(bodySize), size);
  } else {
    encodePlainSize(bodySize, size);
  }
  if (format.hasFlags()) copyBytes(flags, std::span(bytes).last(2));
  return bytes;
}

void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination) {
  if (destination.size() < source.size()) raise(errSubscriptOutOfRange, "copyBytes");
  std::copy(source.begin(), source.end(), destination.begin());
}

int64_t paddingFor(int64_t total) {
  // For a total of 300, rest is 43 and the padding is 214, bringing the body to 514, twice 257.
  const int64_t rest = total % kPaddingUnit;
  return rest == 0 ? 0 : kPaddingUnit - rest;
}

}  // namespace tagdeck::tagv2
