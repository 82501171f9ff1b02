// Feeds arbitrary bytes to the tag engine as a tag body, and checks that the report's reader
// shows the same values and that writing the frames it read back gives a tag that reads the
// same.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "frames/url_frame.h"
#include "platform/utf16.h"
#include "tagdeck/error.h"
#include "tagv2/tag_engine.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace {

using tagdeck::platform::Bytes;

// A URL frame without a description terminator (0x00, or 00 00 on an even offset in
// UTF-16) takes its bytes as both description and URL, so writing it doubles them: the one
// frame whose body does not survive a rewrite.
bool keepsItsBody(const tagdeck::frames::Frame& frame) {
  const auto* url = dynamic_cast<const tagdeck::frames::UrlFrame*>(&frame);
  if (url == nullptr) return true;
  const std::string& description = url->description();
  if (frame.encoding() == tagdeck::frames::Frame::kUtf16Encoding) {
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(description.data()), description.size());
    return tagdeck::platform::utf16StringLength(bytes) == description.size();
  }
  return !description.empty() && description.back() == '\0';
}

// Frame sizes of 128 and more read two ways; the walk settles it by what follows a frame,
// and only a proper frame code (A-Z, 0-9) there is sure to settle it for the written size.
bool hasProperCode(std::span<const uint8_t> frame) {
  return frame.size() >= 4 && std::all_of(frame.begin(), frame.begin() + 4,
                     [](uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9'); });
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
  // The report's reader keeps no frames but must show what the engine's model shows.
  const tagdeck::tagv2::TagValues reported = tagdeck::tagv2::readTagValues(fileStart);
  if (reported.hasTag != engine.hasTag() || reported.texts != engine.values()) std::abort();

  const auto held = body.first(std::min<std::size_t>(body.size(), static_cast<std::size_t>(declared)));
  bool allProper = true;
  tagdeck::tagv2::walkFrames(held, static_cast<int32_t>(held.size()), [&](const tagdeck::tagv2::WalkedFrame& walked) {
    allProper = allProper && hasProperCode(walked.stored);
    return true;
  });
  if (!allProper) return 0;
  Bytes tag;
  try {
    const tagdeck::tagv2::TagContents contents = tagdeck::tagv2::readTagBody(held, static_cast<int32_t>(held.size()));
    std::vector<Bytes> written;
    for (const auto& frame : engine.frames()) written.push_back(tagdeck::tagv2::frameBytes(*frame));
    std::vector<std::span<const uint8_t>> parts(written.begin(), written.end());
    for (const tagdeck::tagv2::StoredFrame& stored : contents.stored) {
      if (!stored.model) parts.push_back(stored.bytes);
    }
    tag = tagdeck::tagv2::layOutTag(std::move(parts), std::move(written)).joined();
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
