#include "tagv2/tag_walk.h"

#include <algorithm>

#include "tagv2/size_codec.h"

namespace tagdeck {
namespace {

// No frame class takes a longer body (its positions are 16-bit counters), so a body this
// long that runs into the zero bytes ends the walk just as its parse would.
constexpr int64_t kLongestZeroFilledBody = 32767;

bool CodeHoldsNul(const FrameHeaderRecord& a_record) {
  return a_record.FrameId.find('\0') != std::string::npos;
}

}  // namespace

void WalkFrames(std::span<const uint8_t> a_stored, int32_t a_size, const FrameVisitor& a_visit) {
  const int64_t size = std::max<int32_t>(a_size, 0);
  const int64_t stored = static_cast<int64_t>(a_stored.size());
  auto byteAt = [&](int64_t index) -> uint8_t { return index < stored ? a_stored[static_cast<std::size_t>(index)] : 0; };

  int64_t pos = 0;
  while (pos < size && size - pos >= static_cast<int64_t>(kFrameHeaderLength)) {
    std::array<uint8_t, kFrameHeaderLength> head{};
    for (std::size_t i = 0; i < head.size(); ++i) head[i] = byteAt(pos + static_cast<int64_t>(i));
    FrameHeaderRecord record;
    ParseFrameHeader(head, record);
    if (CodeHoldsNul(record)) return;  // padding

    const int64_t frameSize = ByteToLong(record.Size);
    if (frameSize == 0) return;
    const int64_t bodyStart = pos + static_cast<int64_t>(kFrameHeaderLength);
    if (frameSize > size - bodyStart) return;  // the body would run past the tag
    pos = bodyStart + frameSize;

    if (frameSize <= stored - bodyStart) {
      if (!a_visit(record, a_stored.subspan(static_cast<std::size_t>(bodyStart), static_cast<std::size_t>(frameSize)))) return;
      continue;
    }
    // The body runs past the bytes the file held: the rest is zeros, and so is every
    // header after it, so this is the last frame the walk reaches.
    if (frameSize > kLongestZeroFilledBody) return;
    ByteArray body(static_cast<std::size_t>(frameSize), 0);
    for (int64_t i = bodyStart; i < stored; ++i) body[static_cast<std::size_t>(i - bodyStart)] = a_stored[static_cast<std::size_t>(i)];
    a_visit(record, body);
    return;
  }
}

}  // namespace tagdeck
