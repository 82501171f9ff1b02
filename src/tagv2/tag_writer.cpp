/*
 * Turns frames into the bytes of a new tag. frameBytes serialises one frame and puts its header in
 * front. layOutTag adds up the frames' sizes and chooses the padding. It then builds a NewTag
 * whose pieces are only views: the tag header, the caller's frame views in order, and then the
 * footer or the zero padding. Every buffer it creates is kept in held, so those views stay valid.
 */
#include "tagv2/tag_writer.h"

#include <algorithm>

#include "tagdeck/error.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {

Bytes frameBytes(const frames::Frame& frame, const FrameFormat& format) {
  // The body is serialised first because the header that goes before it codes the body's size.
  const Bytes body = frame.serialize();
  // A frame whose code was never set still gets a whole header.
  Bytes bytes = frameHeaderBytes(format, frame.code(), body.size(), frame.flags());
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

NewTag layOutTag(std::vector<std::span<const uint8_t>> frames, std::vector<Bytes> held, const TagShape& shape) {
  int64_t total = 0;
  for (const auto& frame : frames) total += static_cast<int64_t>(frame.size());
  int64_t pad = 0;
  // A tag with a footer gets no padding. Otherwise, frames of 600 bytes in a room of 1000 get 400
  // bytes of padding, which keeps the old body size. Frames larger than the room take paddingFor's
  // amount instead.
  if (!shape.footer) pad = total <= shape.room ? shape.room - total : paddingFor(total);
  // Written as a subtraction so that total + pad is never formed before the check. The sum is cast
  // to int32 on the next step only once it is known to fit the size coding.
  if (total > kLargestCodedSize - pad) raise(errOverflow, "layOutTag");

  const auto bodySize = static_cast<int32_t>(total + pad);
  const uint8_t flags = shape.footer ? kFooterPresent : 0;
  // held is moved in whole, so the buffers that the caller's frame views may point into keep their
  // addresses.
  NewTag tag{std::move(held), {}};
  // Moving a buffer into the list keeps its bytes where they are, so views stay good.
  tag.pieces.push_back(tag.held.emplace_back(tagHeaderBytes(bodySize, shape.version, flags)));
  tag.pieces.insert(tag.pieces.end(), frames.begin(), frames.end());
  if (shape.footer) {
    tag.pieces.push_back(tag.held.emplace_back(tagFooterBytes(bodySize, shape.version, flags)));
  } else {
    tag.pieces.push_back(tag.held.emplace_back(static_cast<std::size_t>(pad), 0));
  }
  return tag;
}

}  // namespace tagdeck::tagv2
