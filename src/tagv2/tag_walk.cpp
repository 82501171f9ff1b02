#include "tagv2/tag_walk.h"

#include <algorithm>

#include "tagdeck/error.h"
#include "tagv2/frame_factory.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {
namespace {

// No frame class takes a longer body (its positions are 16-bit counters), so a body this
// long that runs into the zero bytes ends the walk just as its parse would.
constexpr int64_t kLongestZeroFilledBody = 32767;

bool codeHoldsNul(const FrameHeader& header) { return header.code.find('\0') != std::string::npos; }

Bytes storedFrame(const FrameHeader& header, std::span<const uint8_t> body) {
  Bytes frame(header.code.begin(), header.code.end());
  frame.insert(frame.end(), header.size.begin(), header.size.end());
  frame.insert(frame.end(), header.flags.begin(), header.flags.end());
  frame.insert(frame.end(), body.begin(), body.end());
  return frame;
}

}  // namespace

void walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit) {
  const int64_t size = std::max<int32_t>(declaredSize, 0);
  const int64_t held = static_cast<int64_t>(stored.size());
  auto byteAt = [&](int64_t index) -> uint8_t { return index < held ? stored[static_cast<std::size_t>(index)] : 0; };

  int64_t pos = 0;
  while (pos < size && size - pos >= static_cast<int64_t>(kFrameHeaderLength)) {
    std::array<uint8_t, kFrameHeaderLength> head{};
    for (std::size_t i = 0; i < head.size(); ++i) head[i] = byteAt(pos + static_cast<int64_t>(i));
    const FrameHeader header = parseFrameHeader(head);
    if (codeHoldsNul(header)) return;  // padding

    const int64_t frameSize = decodeSize(header.size);
    if (frameSize == 0) return;
    const int64_t bodyStart = pos + static_cast<int64_t>(kFrameHeaderLength);
    if (frameSize > size - bodyStart) return;  // the body would run past the tag
    pos = bodyStart + frameSize;

    if (frameSize <= held - bodyStart) {
      const auto body = stored.subspan(static_cast<std::size_t>(bodyStart), static_cast<std::size_t>(frameSize));
      if (!visit(header, body)) return;
      continue;
    }
    // The body runs past the bytes the file held: the rest is zeros, and so is every
    // header after it, so this is the last frame the walk reaches.
    if (frameSize > kLongestZeroFilledBody) return;
    Bytes body(static_cast<std::size_t>(frameSize), 0);
    if (bodyStart < held) std::copy(stored.begin() + bodyStart, stored.end(), body.begin());
    visit(header, body);
    return;
  }
}

TagContents readTagBody(std::span<const uint8_t> stored, int32_t declaredSize) {
  TagContents contents;
  walkFrames(stored, declaredSize, [&](const FrameHeader& header, std::span<const uint8_t> body) {
    if (frameKindOf(header.code) == FrameKind::Other) {
      contents.otherFrames.push_back(storedFrame(header, body));
      return true;
    }
    try {
      contents.frames.add(frameFromStored(header, body));
    } catch (const RuntimeError&) {
      return false;
    }
    return true;
  });
  return contents;
}

}  // namespace tagdeck::tagv2
