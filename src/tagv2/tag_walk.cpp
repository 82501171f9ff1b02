#include "tagv2/tag_walk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "tagdeck/error.h"
#include "tagv2/frame_factory.h"
#include "tagv2/size_codec.h"

namespace tagdeck::tagv2 {
namespace {

// No frame class takes a longer body (its positions are 16-bit counters), so a body this
// long that runs into the zero bytes ends the walk just as its parse would.
constexpr int64_t kLongestZeroFilledBody = 32767;

bool codeHoldsNul(const FrameHeader& header) {
  return std::find(header.code.begin(), header.code.end(), '\0') != header.code.end();
}

bool isCodeCharacter(uint8_t byte) { return (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'); }

int64_t plainSize(const std::array<uint8_t, 4>& size) {
  return int64_t{size[0]} << 24 | int64_t{size[1]} << 16 | int64_t{size[2]} << 8 | int64_t{size[3]};
}

// A tag body as the walk sees it: the stored bytes, zeros after them up to the declared end.
class BodyView {
 public:
  BodyView(std::span<const uint8_t> stored, int32_t declaredSize)
      : stored_(stored), size_(std::max<int32_t>(declaredSize, 0)) {}

  int64_t size() const { return size_; }
  int64_t held() const { return static_cast<int64_t>(stored_.size()); }
  uint8_t at(int64_t index) const { return index < held() ? stored_[static_cast<std::size_t>(index)] : 0; }

  // A frame ending here leaves the walk on solid ground.
  bool landsCleanly(int64_t end) const {
    if (end > size_) return false;
    if (end == size_ || end >= contentEnd()) return true;
    if (size_ - end < static_cast<int64_t>(kFrameHeaderLength)) return false;
    for (int64_t i = 0; i < 4; ++i) {
      if (!isCodeCharacter(at(end + i))) return false;
    }
    return true;
  }

  FrameHeader frameHeaderAt(int64_t pos) const {
    if (pos + static_cast<int64_t>(kFrameHeaderLength) <= held()) {
      return parseFrameHeader(stored_.subspan(static_cast<std::size_t>(pos), kFrameHeaderLength));
    }
    std::array<uint8_t, kFrameHeaderLength> head{};
    for (std::size_t i = 0; i < head.size(); ++i) head[i] = at(pos + static_cast<int64_t>(i));
    return parseFrameHeader(head);
  }

  int64_t frameSize(const FrameHeader& header, int64_t bodyStart) const {
    const int64_t coded = decodeSize(header.size);
    const int64_t plain = plainSize(header.size);
    if (coded == plain || landsCleanly(bodyStart + coded)) return coded;
    return landsCleanly(bodyStart + plain) ? plain : coded;
  }

 private:
  // Past the last byte that is not zero, the body holds only zeros. Only sizes of 128 and
  // more need it, so it is found the first time one does.
  int64_t contentEnd() const {
    if (contentEnd_ < 0) {
      const auto held = stored_.first(static_cast<std::size_t>(std::min(this->held(), size_)));
      const auto last = std::find_if(held.rbegin(), held.rend(), [](uint8_t b) { return b != 0; });
      contentEnd_ = static_cast<int64_t>(held.rend() - last);
    }
    return contentEnd_;
  }

  std::span<const uint8_t> stored_;
  int64_t size_;
  mutable int64_t contentEnd_ = -1;  // not found yet
};

}  // namespace

std::size_t walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit) {
  const BodyView body(stored, declaredSize);
  int64_t pos = 0;
  while (pos < body.size() && body.size() - pos >= static_cast<int64_t>(kFrameHeaderLength)) {
    FrameHeader header = body.frameHeaderAt(pos);
    if (codeHoldsNul(header)) break;  // padding

    const int64_t bodyStart = pos + static_cast<int64_t>(kFrameHeaderLength);
    const int64_t frameSize = body.frameSize(header, bodyStart);
    if (frameSize == 0) break;
    if (frameSize > body.size() - bodyStart) break;  // the body would run past the tag
    const int64_t frameEnd = bodyStart + frameSize;

    if (frameEnd <= body.held()) {
      const auto start = static_cast<std::size_t>(pos);
      const WalkedFrame frame{std::move(header),
                              stored.subspan(start + kFrameHeaderLength, static_cast<std::size_t>(frameSize)),
                              stored.subspan(start, static_cast<std::size_t>(frameEnd - pos))};
      if (!visit(frame)) break;
      pos = frameEnd;
      continue;
    }
    // The body runs past the bytes the file held: the rest is zeros, and so is every
    // header after it, so this is the last frame the walk reaches.
    if (frameSize > kLongestZeroFilledBody) break;
    Bytes zeroFilled(static_cast<std::size_t>(frameSize), 0);
    if (bodyStart < body.held()) std::copy(stored.begin() + bodyStart, stored.end(), zeroFilled.begin());
    if (visit(WalkedFrame{std::move(header), zeroFilled, {}})) pos = frameEnd;
    break;
  }
  return static_cast<std::size_t>(pos);
}

namespace {

// Adds bytes to the stretch of frames that stands last, or starts one.
void addToStretch(std::vector<StoredFrame>& stored, std::span<const uint8_t> bytes) {
  if (!stored.empty() && !stored.back().model && stored.back().bytes.data() + stored.back().bytes.size() == bytes.data()) {
    stored.back().bytes = std::span(stored.back().bytes.data(), stored.back().bytes.size() + bytes.size());
  } else {
    stored.push_back({bytes, nullptr});
  }
}

}  // namespace

TagContents readTagBody(std::span<const uint8_t> stored, int32_t declaredSize) {
  TagContents contents;
  std::array<bool, kModelledFrameCount> modelled{};  // by frameIndex
  contents.readTo = walkFrames(stored, declaredSize, [&](const WalkedFrame& walked) {
    const std::optional<FrameId> id = frameIdOf(walked.header.code);
    if (!id) {
      addToStretch(contents.stored, walked.stored);
      return true;
    }
    frames::FramePtr frame;
    try {
      frame = frameFromStored(walked.header, walked.body);
    } catch (const RuntimeError&) {
      return false;
    }
    if (std::exchange(modelled[frameIndex(*id)], true)) {
      addToStretch(contents.stored, walked.stored);
    } else {
      contents.stored.push_back({walked.stored, std::move(frame)});
    }
    return true;
  });
  return contents;
}

}  // namespace tagdeck::tagv2
