/*
 * Creates frame objects: newFrame maps a kind to its class, and frameFromStored builds one for a
 * modelled value, setting its code and flags before parsing the body.
 */
#include "tagv2/frame_factory.h"

#include <memory>

#include "frames/comment_frame.h"
#include "frames/text_frame.h"
#include "frames/url_frame.h"

namespace tagdeck::tagv2 {

frames::FramePtr newFrame(FrameKind kind) {
  switch (kind) {
    case FrameKind::Text: return std::make_shared<frames::TextFrame>();
    case FrameKind::Url: return std::make_shared<frames::UrlFrame>();
    case FrameKind::Comment: return std::make_shared<frames::CommentFrame>();
    case FrameKind::Other: break;
  }
  return nullptr;
}

frames::FramePtr frameFromStored(FrameId id, const FrameHeader& header, std::span<const uint8_t> body) {
  // frameKindOf never gives Other for a FrameId, so frame is not null here.
  frames::FramePtr frame = newFrame(frameKindOf(id));
  frame->setCode(header.code);
  frame->setFlags(header.flags);
  frame->parse(body);
  return frame;
}

}  // namespace tagdeck::tagv2
