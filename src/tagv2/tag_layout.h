#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/bytes.h"

namespace tagdeck::tagv2 {

using platform::Bytes;

// Tag header and frame header: ten bytes each.
inline constexpr std::size_t kTagHeaderLength = 10;
inline constexpr std::size_t kFrameHeaderLength = 10;
inline constexpr uint8_t kTagVersion = 3;
// The tag body is padded to a multiple of this (257, not 256).
inline constexpr int64_t kPaddingUnit = 257;
// The largest size the 7-bit coding can hold; larger sizes would lose their high bits.
inline constexpr int64_t kLargestCodedSize = 0x0FFFFFFF;

struct TagHeader {
  std::string id;  // three characters
  uint8_t version = 0;
  uint8_t revision = 0;
  uint8_t flags = 0;
  std::array<uint8_t, 4> size{};

  // "RE3", exact and case-sensitive, whatever the version.
  bool isOurs() const { return id == "RE3"; }
  // Ours and of the version this engine reads and writes.
  bool isReadable() const { return isOurs() && version == kTagVersion; }
};

struct FrameHeader {
  std::string code;  // four characters, as stored
  std::array<uint8_t, 4> size{};
  std::array<uint8_t, 2> flags{};
};

// The header of a file whose first bytes these are; bytes a short file lacks read as zero.
TagHeader tagHeaderOf(std::span<const uint8_t> fileStart);
// The body bytes of a tag that a file start holds, at most as many as declared.
std::span<const uint8_t> storedBody(std::span<const uint8_t> fileStart, int32_t declaredSize);
// The header of a version-3 tag whose body is bodySize bytes long.
Bytes tagHeaderBytes(int32_t bodySize);

// Where the part after the tag begins: after the tag when the file has one, whatever its
// version, otherwise at 0. Error 6 when the declared tag runs past the end of the file.
uint64_t audioStart(const TagHeader& header, uint64_t fileLength);

// Error 9 when fewer than ten bytes are given.
FrameHeader parseFrameHeader(std::span<const uint8_t> bytes);
// Copies every byte of the source to the same index of the destination; error 9 when
// the destination is shorter.
void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination);

// Zero bytes that bring a body of total bytes to a multiple of 257; none for 0.
int64_t paddingFor(int64_t total);

}  // namespace tagdeck::tagv2
