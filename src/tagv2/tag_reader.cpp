#include "tagv2/tag_reader.h"

#include <optional>
#include <utility>

#include "frames/comment_frame.h"
#include "frames/text_frame.h"
#include "frames/url_frame.h"
#include "tagdeck/error.h"
#include "tagv2/frame_text.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"

namespace tagdeck::tagv2 {
namespace {

// Takes the values of the frames a walk reaches. Every frame of a modelled code is parsed,
// as the builder parses it, so that one its class refuses ends the walk here too; the frame
// of each kind is reused for the next one.
class ValueReader {
 public:
  explicit ValueReader(TagValues& values) : values_(values) {}

  bool take(const WalkedFrame& walked) {
    const std::optional<FrameId> id = frameIdOf(walked.header.code);
    if (!id) return true;
    frames::Frame& frame = frameOfKind(frameKindOf(*id));
    try {
      frame.parse(walked.body);
    } catch (const RuntimeError&) {
      return false;
    }
    if (!std::exchange(taken_[frameIndex(*id)], true)) values_.texts[frameIndex(*id)] = frameText(frame);
    return true;
  }

 private:
  frames::Frame& frameOfKind(FrameKind kind) {
    if (kind == FrameKind::Url) return url_;
    if (kind == FrameKind::Comment) return comment_;
    return text_;
  }

  TagValues& values_;
  std::array<bool, kModelledFrameCount> taken_{};
  frames::TextFrame text_;
  frames::CommentFrame comment_;
  frames::UrlFrame url_;
};

}  // namespace

std::size_t tagLength(std::span<const uint8_t> fileStart) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isReadable()) return 0;
  return kTagHeaderLength + static_cast<std::size_t>(decodeSize(header.size));
}

uint64_t audioOffset(std::span<const uint8_t> fileStart, uint64_t fileLength) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isOurs()) return 0;
  const uint64_t end = kTagHeaderLength + static_cast<uint64_t>(decodeSize(header.size));
  return end <= fileLength ? end : 0;
}

TagValues readTagValues(std::span<const uint8_t> fileStart) {
  TagValues values;
  try {
    const TagHeader header = tagHeaderOf(fileStart);
    values.hasTag = header.isReadable();
    if (!values.hasTag) return values;
    const int32_t declaredSize = decodeSize(header.size);
    ValueReader reader(values);
    walkFrames(storedBody(fileStart, declaredSize), declaredSize,
               [&reader](const WalkedFrame& walked) { return reader.take(walked); });
  } catch (...) {
    // Reading never fails its caller; it then shows no frame.
    values.texts = {};
  }
  return values;
}

}  // namespace tagdeck::tagv2
