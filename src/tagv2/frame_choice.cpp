#include "tagv2/frame_choice.h"

#include "frames/comment_frame.h"
#include "tagv2/frame_text.h"

namespace tagdeck::tagv2 {
namespace {

int32_t rankOf(FrameId id, const frames::Frame& frame, uint8_t version) {
  if (id == FrameId::Comment) {
    const auto* comment = dynamic_cast<const frames::CommentFrame*>(&frame);
    return comment && descriptionText(*comment, version).empty() ? 2 : 1;
  }
  if (id == FrameId::Year) return frame.code() == kRecordingTimeCode ? 2 : 1;
  return 1;
}

}  // namespace

bool FrameChoice::chooses(FrameId id, const frames::Frame& frame) {
  int32_t& chosen = rank_[frameIndex(id)];
  // Nothing ranks above 2: once a frame of that rank is chosen, later ones need no look.
  if (chosen == 2) return false;
  const int32_t rank = rankOf(id, frame, version_);
  if (rank <= chosen) return false;
  chosen = rank;
  return true;
}

}  // namespace tagdeck::tagv2
