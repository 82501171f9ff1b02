#include "tagv2/tag_layout.h"

#include "tagdeck/error.h"
#include "tagv2/size_codec.h"

namespace tagdeck {

TagHeaderRecord ParseTagHeader(std::span<const uint8_t> a_bytes) {
  if (a_bytes.size() < kTagHeaderLength) raise(errSubscriptOutOfRange, "ParseTagHeader");
  TagHeaderRecord header;
  header.TagId.assign(a_bytes.begin(), a_bytes.begin() + 3);
  header.Version = a_bytes[3];
  header.Revision = a_bytes[4];
  header.Flags = a_bytes[5];
  CopyBytes(a_bytes.subspan(6, 4), header.Size);
  return header;
}

bool HasTagId(const TagHeaderRecord& a_header) { return a_header.TagId == "RE3"; }

ByteArray TagHeaderBytes(int32_t a_bodysize) {
  ByteArray bytes{'R', 'E', '3', kTagVersion, 0, 0, 0, 0, 0, 0};
  std::array<uint8_t, 4> size{};
  LongToByte(a_bodysize, size);
  CopyBytes(size, std::span(bytes).subspan(6, 4));
  return bytes;
}

uint64_t AudioPartStart(const TagHeaderRecord& a_header, uint64_t a_filelength) {
  if (!HasTagId(a_header)) return 0;
  const uint64_t tagEnd = kTagHeaderLength + static_cast<uint64_t>(ByteToLong(a_header.Size));
  if (tagEnd > a_filelength) raise(errOverflow, "AudioPartStart");
  return tagEnd;
}

void ParseFrameHeader(std::span<const uint8_t> a_bytes, FrameHeaderRecord& a_record) {
  if (a_bytes.size() < kFrameHeaderLength) raise(errSubscriptOutOfRange, "ParseFrameHeader");
  a_record.FrameId.assign(a_bytes.begin(), a_bytes.begin() + 4);
  CopyBytes(a_bytes.subspan(4, 4), a_record.Size);
  CopyBytes(a_bytes.subspan(8, 2), a_record.Flags);
}

void CopyBytes(std::span<const uint8_t> a_source, std::span<uint8_t> a_destination) {
  if (a_destination.size() < a_source.size()) raise(errSubscriptOutOfRange, "CopyBytes");
  for (std::size_t i = 0; i < a_source.size(); ++i) a_destination[i] = a_source[i];
}

int64_t PaddingFor(int64_t a_total) {
  int64_t rest = a_total % kPaddingUnit;
  return rest == 0 ? 0 : kPaddingUnit - rest;
}

}  // namespace tagdeck
