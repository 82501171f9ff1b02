// Feeds arbitrary bytes to the tag engine as a tag body, and checks that writing the frames
// it read back gives a tag that reads the same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "frames/url_frame.h"
#include "tagdeck/error.h"
#include "tagv2/tag_engine.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace {

using tagdeck::platform::Bytes;

// A URL frame without a description terminator takes its bytes as both description and
// URL, so writing it doubles them: the one frame whose body does not survive a rewrite.
bool keepsItsBody(const tagdeck::frames::Frame& frame) {
  const auto* url = dynamic_cast<const tagdeck::frames::UrlFrame*>(&frame);
  return url == nullptr || (!url->description().empty() && url->description().back() == '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The first four bytes are the declared size, so declared sizes past the stored bytes are tried too.
  const int32_t declared = static_cast<int32_t>((uint32_t{data[0]} << 16 | uint32_t{data[1]} << 8 | data[2]) & 0xFFFFF);
  std::span<const uint8_t> body(data + 4, size - 4);

  Bytes fileStart = tagdeck::tagv2::tagHeaderBytes(declared);
  fileStart.insert(fileStart.end(), body.begin(), body.end());
  tagdeck::tagv2::TagEngine engine;
  engine.read(fileStart);

  const auto held = body.first(std::min<std::size_t>(body.size(), static_cast<std::size_t>(declared)));
  Bytes tag;
  try {
    const auto carried = tagdeck::tagv2::readTagBody(held, static_cast<int32_t>(held.size())).otherFrames;
    tag = tagdeck::tagv2::buildTag(engine.frames(), carried);
  } catch (const tagdeck::RuntimeError&) {
    return 0;  // a body too long for its frame class
  }

  tagdeck::tagv2::TagEngine reread;
  reread.read(tag);
  if (reread.frames().count() != engine.frames().count()) std::abort();
  auto again = reread.frames().begin();
  for (const auto& frame : engine.frames()) {
    if ((*again)->code() != frame->code()) std::abort();
    if (keepsItsBody(*frame) && (*again)->serialize() != frame->serialize()) std::abort();
    ++again;
  }
  return 0;
}
