#include "tagv2/tag_reader.h"

#include <optional>
#include <utility>

#include "frames/comment_frame.h"
#include "frames/text_frame.h"
#include "frames/url_frame.h"
#include "tagdeck/error.h"
#include "tagv2/frame_choice.h"
#include "tagv2/frame_content.h"
#include "tagv2/frame_text.h"
#include "tagv2/tag_body.h"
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
  ValueReader(TagValues& values, const TagHeader& header)
      : values_(values), version_(header.version), tagUnsynchronised_(header.isUnsynchronised()), choice_(header.version) {}

  bool take(const WalkedFrame& walked) {
    const std::optional<FrameId> id = frameIdOf(walked.header.code, version_);
    if (!id) return true;
    const std::optional<FrameContent> content = frameContent(walked.header, walked.body, version_, tagUnsynchronised_);
    if (!content) return true;  // encrypted or not inflatable: carried, never read
    frames::Frame& frame = frameOfKind(frameKindOf(*id));
    try {
      frame.parse(content->bytes);
    } catch (const RuntimeError&) {
      return false;
    }
    if (choice_.chooses(*id, frame, walked.header.code)) values_.texts[frameIndex(*id)] = frameText(frame, version_);
    return true;
  }

 private:
  frames::Frame& frameOfKind(FrameKind kind) {
    if (kind == FrameKind::Url) return url_;
    if (kind == FrameKind::Comment) return comment_;
    return text_;
  }

  TagValues& values_;
  uint8_t version_;
  bool tagUnsynchronised_;
  FrameChoice choice_;
  frames::TextFrame text_;
  frames::CommentFrame comment_;
  frames::UrlFrame url_;
};

}  // namespace

std::size_t tagLength(std::span<const uint8_t> fileStart) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isReadable()) return 0;
  return static_cast<std::size_t>(header.length());
}

uint64_t audioOffset(std::span<const uint8_t> fileStart, uint64_t fileLength) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isOurs()) return 0;
  const uint64_t end = header.length();
  return end <= fileLength ? end : 0;
}

TagValues readTagValues(std::span<const uint8_t> fileStart) {
  TagValues values;
  try {
    const TagBody body = tagBodyOf(fileStart);
    values.hasTag = body.header.isReadable();
    if (!values.hasTag) return values;
    ValueReader reader(values, body.header);
    walkFrames(body.frames, body.declaredSize, [&reader](const WalkedFrame& walked) { return reader.take(walked); },
               frameFormatOf(body.header.version));
  } catch (...) {
    // Reading never fails its caller; it then shows no frame.
    values.texts = {};
  }
  return values;
}

}  // namespace tagdeck::tagv2
