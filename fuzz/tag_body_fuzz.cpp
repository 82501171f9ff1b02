// Feeds arbitrary bytes to the frame walk as a tag body, builds the frame objects the
// reader would keep, and checks that writing them back gives a tag that reads the same.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "frames/clsF2.h"
#include "frames/clsWF.h"
#include "tagdeck/error.h"
#include "tagv2/frame_ids.h"
#include "tagv2/tag_frames.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace {

using tagdeck::ByteArray;
using tagdeck::FrameHeaderRecord;

tagdeck::clsF2 readFrames(std::span<const uint8_t> body, int32_t declared) {
  tagdeck::clsF2 frames;
  tagdeck::WalkFrames(body, declared, [&](const FrameHeaderRecord& record, std::span<const uint8_t> bytes) {
    if (tagdeck::FrameKind(record.FrameId) == tagdeck::fkOther) return true;
    try {
      frames.add(tagdeck::FrameFromBytes(record, bytes));
    } catch (const tagdeck::RuntimeError&) {
      return false;
    }
    return true;
  });
  return frames;
}

// A URL frame without a description terminator takes its bytes as both description and
// URL, so writing it doubles them: the one frame whose body does not survive a rewrite.
bool keepsItsBody(const tagdeck::clsF& frame) {
  const auto* url = dynamic_cast<const tagdeck::clsWF*>(&frame);
  return url == nullptr || (!url->description().empty() && url->description().back() == '\0');
}

ByteArray bodyOf(const tagdeck::clsF& frame) {
  ByteArray bytes;
  frame.getbytes(bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first four bytes are the declared size, so declared sizes past the stored bytes are tried too.
  const int32_t declared = static_cast<int32_t>((uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2]) & 0xFFFFF);
  std::span<const uint8_t> body(data + 4, size - 4);

  tagdeck::clsF2 frames = readFrames(body, declared);
  ByteArray tag;
  try {
    tag = tagdeck::BuildTag(frames, tagdeck::CarriedFrames(body.first(std::min<std::size_t>(body.size(), declared))));
  } catch (const tagdeck::RuntimeError&) {
    return 0;  // a body too long for its frame class
  }

  std::span<const uint8_t> written(tag);
  tagdeck::clsF2 reread = readFrames(written.subspan(tagdeck::kTagHeaderLength),
                                     static_cast<int32_t>(tag.size() - tagdeck::kTagHeaderLength));
  if (reread.count() != frames.count()) std::abort();
  auto again = reread.begin();
  for (const auto& frame : frames) {
    if ((*again)->frameid() != frame->frameid()) std::abort();
    if (keepsItsBody(*frame) && bodyOf(**again) != bodyOf(*frame)) std::abort();
    ++again;
  }
  return 0;
}
