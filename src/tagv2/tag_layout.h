#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "frames/clsF.h"

namespace tagdeck {

// Tag header and frame header: ten bytes each.
inline constexpr std::size_t kTagHeaderLength = 10;
inline constexpr std::size_t kFrameHeaderLength = 10;
inline constexpr uint8_t kTagVersion = 3;
// The tag body is padded to a multiple of this (257, not 256).
inline constexpr int64_t kPaddingUnit = 257;
// The largest size the 7-bit coding can hold; larger sizes would lose their high bits.
inline constexpr int64_t kLargestCodedSize = 0x0FFFFFFF;

struct TagHeaderRecord {
  std::string TagId;  // three characters
  uint8_t Version = 0;
  uint8_t Revision = 0;
  uint8_t Flags = 0;
  std::array<uint8_t, 4> Size{};
};

struct FrameHeaderRecord {
  std::string FrameId;  // four characters, as stored
  std::array<uint8_t, 4> Size{};
  std::array<uint8_t, 2> Flags{};
};

// The first ten bytes of a file; error 9 when fewer are given.
TagHeaderRecord ParseTagHeader(std::span<const uint8_t> a_bytes);
// "RE3", exact and case-sensitive.
bool HasTagId(const TagHeaderRecord& a_header);
// The header of a version-3 tag whose body is a_bodysize bytes long.
ByteArray TagHeaderBytes(int32_t a_bodysize);

// Where the part after the tag begins: after the tag when the file has one, whatever its
// version, otherwise at 0. Error 6 when the declared tag runs past the end of the file.
uint64_t AudioPartStart(const TagHeaderRecord& a_header, uint64_t a_filelength);

// Error 9 when fewer than ten bytes are given.
void ParseFrameHeader(std::span<const uint8_t> a_bytes, FrameHeaderRecord& a_record);
// Copies every byte of the source to the same index of the destination; error 9 when
// the destination is shorter.
void CopyBytes(std::span<const uint8_t> a_source, std::span<uint8_t> a_destination);

// Zero bytes that bring a body of a_total bytes to a multiple of 257; none for 0.
int64_t PaddingFor(int64_t a_total);

}  // namespace tagdeck
