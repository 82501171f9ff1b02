#include "tagv2/tag_writer.h"

#include <algorithm>

#include "tagdeck/error.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {

Bytes frameBytes(const frames::Frame& frame) {
  const Bytes body = frame.serialize();
  if (body.size() > static_cast<std::size_t>(kLargestCodedSize)) raise(errOverflow, "frameBytes");
  Bytes bytes(kFrameHeaderLength);
  // A frame whose code was never set still gets a whole header.
  const std::string code = frames::fixedWidth(frame.code(), 4);
  std::copy(code.begin(), code.end(), bytes.begin());
  std::array<uint8_t, 4> size{};
  encodeSize(static_cast<int32_t>(body.size()), size);
  copyBytes(size, std::span(bytes).subspan(4, 4));
  copyBytes(frame.flags(), std::span(bytes).subspan(8, 2));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return bytes;
}

uint64_t NewTag::length() const {
  uint64_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  return total;
}

Bytes NewTag::joined() const {
  Bytes tag;
  tag.reserve(static_cast<std::size_t>(length()));
  for (const auto& piece : pieces) tag.insert(tag.end(), piece.begin(), piece.end());
  return tag;
}

NewTag layOutTag(std::vector<std::span<const uint8_t>> frames, std::vector<Bytes> held) {
  int64_t total = 0;
  for (const auto& frame : frames) total += static_cast<int64_t>(frame.size());
  const int64_t pad = paddingFor(total);
  if (total > kLargestCodedSize - pad) raise(errOverflow, "layOutTag");

  NewTag tag{std::move(held), {}};
  // Moving a buffer into the list keeps its bytes where they are, so views stay good.
  const Bytes& header = tag.held.emplace_back(tagHeaderBytes(static_cast<int32_t>(total + pad)));
  tag.pieces.push_back(header);
  tag.pieces.insert(tag.pieces.end(), frames.begin(), frames.end());
  tag.pieces.push_back(tag.held.emplace_back(static_cast<std::size_t>(pad), 0));
  return tag;
}

}  // namespace tagdeck::tagv2
