#include "tagv2/tag_walk.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "tagdeck/error.h"
#include "tagv2/frame_choice.h"
#include "tagv2/frame_content.h"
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

// A tag body as the walk sees it: the stored bytes, zeros after them up to the declared end.
class BodyView {
 public:
  BodyView(std::span<const uint8_t> stored, int32_t declaredSize, const FrameFormat& format)
      : stored_(stored), size_(std::max<int32_t>(declaredSize, 0)), format_(format) {}

  int64_t headerLength() const { return static_cast<int64_t>(format_.headerLength); }

  int64_t size() const { return size_; }
  int64_t held() const { return static_cast<int64_t>(stored_.size()); }
  uint8_t at(int64_t index) const { return index < held() ? stored_[static_cast<std::size_t>(index)] : 0; }

  // A frame ending here leaves the walk on solid ground.
  bool landsCleanly(int64_t end) const {
    if (end > size_) return false;
    if (end == size_ || end >= contentEnd()) return true;
    if (size_ - end < headerLength()) return false;
    for (int64_t i = 0; i < static_cast<int64_t>(format_.codeLength); ++i) {
      if (!isCodeCharacter(at(end + i))) return false;
    }
    return true;
  }

  FrameHeader frameHeaderAt(int64_t pos) const {
    if (pos + headerLength() <= held()) {
      return parseFrameHeader(stored_.subspan(static_cast<std::size_t>(pos), format_.headerLength), format_);
    }
    std::array<uint8_t, kFrameHeaderLength> head{};
    for (std::size_t i = 0; i < head.size(); ++i) head[i] = at(pos + static_cast<int64_t>(i));
    return parseFrameHeader(head, format_);
  }

  int64_t frameSize(const FrameHeader& header, int64_t bodyStart) const {
    const auto plain = static_cast<int64_t>(decodePlainSize(header.size));
    if (format_.version == 2) return plain;
    const int64_t coded = decodeSize(header.size);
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
  FrameFormat format_;
  mutable int64_t contentEnd_ = -1;  // not found yet
};

}  // namespace

std::size_t walkFrames(std::span<const uint8_t> stored, int32_t declaredSize, const FrameVisitor& visit,
                       const FrameFormat& format) {
  const BodyView body(stored, declaredSize, format);
  int64_t pos = 0;
  while (pos < body.size() && body.size() - pos >= body.headerLength()) {
    FrameHeader header = body.frameHeaderAt(pos);
    if (codeHoldsNul(header)) break;  // padding

    const int64_t bodyStart = pos + body.headerLength();
    const int64_t frameSize = body.frameSize(header, bodyStart);
    if (frameSize == 0) break;
    if (frameSize > body.size() - bodyStart) break;  // the body would run past the tag
    const int64_t frameEnd = bodyStart + frameSize;

    if (frameEnd <= body.held()) {
      const auto start = static_cast<std::size_t>(pos);
      const WalkedFrame frame{std::move(header),
                              stored.subspan(start + format.headerLength, static_cast<std::size_t>(frameSize)),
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

// Takes the frames of a walk into TagContents.
class ContentsReader {
 public:
  ContentsReader(TagContents& contents, const TagHeader& header)
      : contents_(contents), format_(frameFormatOf(header.version)), tagUnsynchronised_(header.isUnsynchronised()),
        choice_(header.version) {}

  const FrameFormat& format() const { return format_; }

  bool take(const WalkedFrame& walked) {
    const std::span<const uint8_t> carried = carriedBytes(walked);
    const std::optional<FrameId> id = frameIdOf(walked.header.code, format_.version);
    const std::optional<FrameContent> content =
        id ? frameContent(walked.header, walked.body, format_.version, tagUnsynchronised_) : std::nullopt;
    if (!content) {
      addToStretch(contents_.stored, carried);
      return true;
    }
    frames::FramePtr frame;
    try {
      frame = frameFromStored(*id, walked.header, content->bytes);
    } catch (const RuntimeError&) {
      return false;
    }
    if (!choice_.chooses(*id, *frame, walked.header.code)) {
      addToStretch(contents_.stored, carried);
      return true;
    }
    std::optional<std::size_t>& chosen = chosen_[frameIndex(*id)];
    if (chosen) contents_.stored[*chosen].model = nullptr;  // a later frame stands for the value now
    chosen = contents_.stored.size();
    contents_.stored.push_back({carried, std::move(frame), *id});
    return true;
  }

 private:
  // The frame as a tag of its version without whole-tag unsynchronisation carries it: the
  // stored bytes when its header is written so already.
  std::span<const uint8_t> carriedBytes(const WalkedFrame& walked) {
    if (walked.stored.empty()) return {};
    std::span<const uint8_t> body = walked.body;
    std::array<uint8_t, 2> flags = walked.header.flags;
    ResynchronisedFrame resynchronised;
    if (format_.version == 4 && tagUnsynchronised_) {
      resynchronised = resynchronisedFrame(walked.header, body);
      body = resynchronised.body;
      flags = resynchronised.flags;
    }
    Bytes bytes = frameHeaderBytes(format_, walked.header.code, body.size(), flags);
    if (body.data() == walked.body.data() && std::equal(bytes.begin(), bytes.end(), walked.stored.begin())) return walked.stored;
    bytes.insert(bytes.end(), body.begin(), body.end());
    return contents_.held.emplace_back(std::move(bytes));
  }

  TagContents& contents_;
  FrameFormat format_;
  bool tagUnsynchronised_;
  FrameChoice choice_;
  std::array<std::optional<std::size_t>, kModelledFrameCount> chosen_{};  // indexes into contents_.stored
};

}  // namespace

TagContents readTagBody(const TagBody& body) {
  TagContents contents;
  ContentsReader reader(contents, body.header);
  contents.readTo = walkFrames(body.frames, body.declaredSize, [&reader](const WalkedFrame& walked) { return reader.take(walked); },
                               reader.format());
  return contents;
}

}  // namespace tagdeck::tagv2
