#include "tagv2/tag_writer.h"

#include <limits>

#include "tagdeck/error.h"
#include "tagv2/frame_ids.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_frames.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"

namespace tagdeck {
namespace {

std::string FittedCode(std::string a_scode) {
  a_scode.resize(4, ' ');
  return a_scode;
}

void AppendFrame(ByteArray& a_out, const std::string& a_scode, std::span<const uint8_t> a_flags,
                 std::span<const uint8_t> a_body) {
  if (a_body.size() > static_cast<std::size_t>(kLargestCodedSize)) raise(errOverflow, "writetag");
  std::array<uint8_t, kFrameHeaderLength> header{};
  std::string code = FittedCode(a_scode);
  for (std::size_t i = 0; i < 4; ++i) header[i] = static_cast<uint8_t>(code[i]);
  std::array<uint8_t, 4> size{};
  LongToByte(static_cast<int32_t>(a_body.size()), size);
  CopyBytes(size, std::span(header).subspan(4, 4));
  CopyBytes(a_flags, std::span(header).subspan(8, 2));
  a_out.insert(a_out.end(), header.begin(), header.end());
  a_out.insert(a_out.end(), a_body.begin(), a_body.end());
}

}  // namespace

std::vector<ByteArray> CarriedFrames(std::span<const uint8_t> a_oldbody) {
  std::vector<ByteArray> carried;
  const int32_t size = static_cast<int32_t>(std::min<std::size_t>(a_oldbody.size(), std::numeric_limits<int32_t>::max()));
  WalkFrames(a_oldbody, size, [&](const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
    if (FrameKind(a_record.FrameId) != fkOther) {
      // Reading ends at a modelled frame its class refuses; so does carrying.
      try {
        FrameFromBytes(a_record, a_body);
      } catch (const RuntimeError&) {
        return false;
      }
      return true;
    }
    // Carried as stored: code, size bytes and flags exactly as the old header held them.
    ByteArray frame(a_record.FrameId.begin(), a_record.FrameId.end());
    frame.insert(frame.end(), a_record.Size.begin(), a_record.Size.end());
    frame.insert(frame.end(), a_record.Flags.begin(), a_record.Flags.end());
    frame.insert(frame.end(), a_body.begin(), a_body.end());
    carried.push_back(std::move(frame));
    return true;
  });
  return carried;
}

ByteArray BuildTag(const clsF2& a_frames, const std::vector<ByteArray>& a_carried) {
  ByteArray body;
  for (const FramePtr& frame : a_frames) {
    ByteArray flags;
    frame->getflags(flags);
    ByteArray bytes;
    frame->getbytes(bytes);
    AppendFrame(body, frame->frameid(), flags, bytes);
  }
  for (const ByteArray& frame : a_carried) body.insert(body.end(), frame.begin(), frame.end());

  const int64_t total = static_cast<int64_t>(body.size());
  const int64_t pad = PaddingFor(total);
  if (total > kLargestCodedSize - pad) raise(errOverflow, "writetag");

  ByteArray tag = TagHeaderBytes(static_cast<int32_t>(total + pad));
  tag.reserve(tag.size() + body.size() + static_cast<std::size_t>(pad));
  tag.insert(tag.end(), body.begin(), body.end());
  tag.insert(tag.end(), static_cast<std::size_t>(pad), 0);
  return tag;
}

}  // namespace tagdeck
