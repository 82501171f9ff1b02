#include "tagv2/tag_writer.h"

#include <algorithm>

#include "tagdeck/error.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {
namespace {

void appendFrame(Bytes& out, const frames::Frame& frame) {
  const Bytes body = frame.serialize();
  if (body.size() > static_cast<std::size_t>(kLargestCodedSize)) raise(errOverflow, "buildTag");
  std::array<uint8_t, kFrameHeaderLength> header{};
  // A frame whose code was never set still gets a whole header.
  const std::string code = frames::fixedWidth(frame.code(), 4);
  std::copy(code.begin(), code.end(), header.begin());
  std::array<uint8_t, 4> size{};
  encodeSize(static_cast<int32_t>(body.size()), size);
  copyBytes(size, std::span(header).subspan(4, 4));
  copyBytes(frame.flags(), std::span(header).subspan(8, 2));
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

Bytes buildTag(const frames::FrameList& frames, std::span<const Bytes> carried) {
  Bytes body;
  for (const frames::FramePtr& frame : frames) appendFrame(body, *frame);
  for (const Bytes& frame : carried) body.insert(body.end(), frame.begin(), frame.end());

  const int64_t total = static_cast<int64_t>(body.size());
  const int64_t pad = paddingFor(total);
  if (total > kLargestCodedSize - pad) raise(errOverflow, "buildTag");

  Bytes tag = tagHeaderBytes(static_cast<int32_t>(total + pad));
  tag.reserve(tag.size() + body.size() + static_cast<std::size_t>(pad));
  tag.insert(tag.end(), body.begin(), body.end());
  tag.insert(tag.end(), static_cast<std::size_t>(pad), 0);
  return tag;
}

}  // namespace tagdeck::tagv2
