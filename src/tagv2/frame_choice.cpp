#include "tagv2/frame_choice.h"

#include "frames/comment_frame.h"
#include "tagv2/frame_text.h"

namespace tagdeck::tagv2 {
namespace {

// A description of nothing but its terminator, the usual case, needs no decoding.
bool hasNoDescription(const frames::CommentFrame& comment, uint8_t version) {
  return comment.description().find_first_not_of('\0') == std::string::npos || descriptionText(comment, version).empty();
}

int32_t rankOf(FrameId id, const frames::Frame& frame, std::string_view code, uint8_t version) {
  if (id == FrameId::Comment) {
    const auto* comment = dynamic_cast<const frames::CommentFrame*>(&frame);
    return comment && hasNoDescription(*comment, version) ? 2 : 1;
  }
  if (id == FrameId::Year) return code == kRecordingTimeCode ? 2 : 1;
  return 1;
}

}  // namespace

bool FrameChoice::chooses(FrameId id, const frames::Frame& frame, std::string_view code) {
  int32_t& chosen = rank_[frameIndex(id)];
  // Nothing ranks above 2: once a frame of that rank is chosen, later ones need no look.
  if (chosen == 2) return false;
  const int32_t rank = rankOf(id, frame, code, version_);
  if (rank <= chosen) return false;
  chosen = rank;
  return true;
}

}  // namespace tagdeck::tagv2
