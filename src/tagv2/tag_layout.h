#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/bytes.h"

namespace tagdeck::tagv2 {

using platform::Bytes;

// Tag header, footer and frame header: ten bytes each (a version-2 frame header is six).
inline constexpr std::size_t kTagHeaderLength = 10;
inline constexpr std::size_t kTagFooterLength = 10;
inline constexpr std::size_t kFrameHeaderLength = 10;
// The version a new tag gets; a tag of another readable version keeps its own.
inline constexpr uint8_t kTagVersion = 3;

// Tag flags. In version 2 the bit of the extended header means compression instead.
inline constexpr uint8_t kUnsynchronisedTag = 0x80;
inline constexpr uint8_t kExtendedHeader = 0x40;
inline constexpr uint8_t kFooterPresent = 0x10;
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
  // Ours and of a version this engine reads and writes: 2 (unless compressed, a scheme
  // that was never defined), 3 or 4.
  bool isReadable() const {
    return isOurs() && (version == 3 || version == 4 || (version == 2 && (flags & kExtendedHeader) == 0));
  }
  bool isUnsynchronised() const { return (flags & kUnsynchronisedTag) != 0; }
  bool hasExtendedHeader() const { return version >= 3 && (flags & kExtendedHeader) != 0; }
  bool hasFooter() const { return version == 4 && (flags & kFooterPresent) != 0; }
  // Header, body and footer.
  uint64_t length() const;
};

struct FrameHeader {
  std::string code;  // as stored: four characters, three in version 2
  std::array<uint8_t, 4> size{};  // a version-2 size takes the last three
  std::array<uint8_t, 2> flags{};  // none in version 2
};

// How a version lays out its frame headers: code, size, then two flag bytes, except in
// version 2 (a 3-character code, a 3-byte size, no flags).
struct FrameFormat {
  uint8_t version = kTagVersion;
  std::size_t headerLength = kFrameHeaderLength;
  std::size_t codeLength = 4;

  bool hasFlags() const { return version != 2; }
  std::size_t sizeLength() const { return headerLength - codeLength - (hasFlags() ? 2 : 0); }
};
FrameFormat frameFormatOf(uint8_t version);

// The header of a file whose first bytes these are; bytes a short file lacks read as zero.
TagHeader tagHeaderOf(std::span<const uint8_t> fileStart);
// The body bytes of a tag that a file start holds, at most as many as declared.
std::span<const uint8_t> storedBody(std::span<const uint8_t> fileStart, int32_t declaredSize);
// The header of a tag whose body is bodySize bytes long; with these flags, the footer that
// repeats it.
Bytes tagHeaderBytes(int32_t bodySize, uint8_t version = kTagVersion, uint8_t flags = 0);
Bytes tagFooterBytes(int32_t bodySize, uint8_t version, uint8_t flags);

// Where the part after the tag begins: after the tag (its footer included) when the file
// has one, whatever its version, otherwise at 0. Error 6 when the declared tag runs past
// the end of the file.
uint64_t audioStart(const TagHeader& header, uint64_t fileLength);

// Error 9 when fewer bytes than the format's header are given.
FrameHeader parseFrameHeader(std::span<const uint8_t> bytes, const FrameFormat& format = {});
// A frame header of the format: the code cut or padded to its length, the size in the
// version's coding (plain in 2 and 3, 7-bit groups in 4), the flags (none in 2). Error 6
// when the size does not fit the coding.
Bytes frameHeaderBytes(const FrameFormat& format, std::string_view code, uint64_t bodySize, std::array<uint8_t, 2> flags);
// Copies every byte of the source to the same index of the destination; error 9 when
// the destination is shorter.
void copyBytes(std::span<const uint8_t> source, std::span<uint8_t> destination);

// Zero bytes that bring a body of total bytes to a multiple of 257; none for 0.
int64_t paddingFor(int64_t total);

}  // namespace tagdeck::tagv2
