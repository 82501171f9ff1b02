/*
 * Makes frame objects by kind: an empty one of the class that serves a kind, or one filled from a
 * stored header and body, with code and flags set before the body is parsed.
 */
#include "tagv2/tag_frames.h"

#include <memory>

#include "frames/clsCF.h"
#include "frames/clsTF.h"
#include "frames/clsWF.h"

namespace tagdeck {

FramePtr NewFrameOfKind(eFrameKind a_ekind) {
  switch (a_ekind) {
    case fkText: return std::make_shared<clsTF>();
    case fkUrl: return std::make_shared<clsWF>();
    case fkComment: return std::make_shared<clsCF>();
    case fkOther: break;
  }
  return nullptr;
}

FramePtr FrameFromBytes(const FrameHeaderRecord& a_record, std::span<const uint8_t> a_body) {
  FramePtr frame = NewFrameOfKind(FrameKind(a_record.FrameId));
  // A code of kind fkOther gets no object, so nothing is parsed and the null goes back to the
  // caller.
  if (!frame) return nullptr;
  frame->frameid(a_record.FrameId);
  frame->setflags(a_record.Flags);
  frame->parsebytes(a_body);
  return frame;
}

}  // namespace tagdeck
