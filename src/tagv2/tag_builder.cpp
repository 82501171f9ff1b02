#include "tagv2/tag_builder.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frames/comment_frame.h"
#include "tagdeck/error.h"
#include "tagv2/frame_factory.h"
#include "tagv2/frame_text.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_body.h"
#include "tagv2/tag_layout.h"
#include "tagv2/tag_walk.h"

namespace tagdeck::tagv2 {
namespace {

using Span = std::span<const uint8_t>;

bool allZero(Span bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// An old tag as far as it can be read.
struct OldTag {
  TagBody body;  // its header, and the bytes of a readable tag; the contents view them
  TagContents contents;
  uint64_t unreadable = 0;  // bytes past where reading stopped that are not padding
  std::array<const StoredFrame*, kModelledFrameCount> chosen{};  // the frame standing for each value

  bool readable() const { return body.header.isReadable() && body.intact; }
  // A readable tag keeps its version; a new tag, and one that replaces another, gets ours.
  uint8_t version() const { return readable() ? body.header.version : kTagVersion; }
  TagShape shape() const {
    const bool footer = version() == 4 && body.header.hasFooter();
    return TagShape{version(), footer, body.header.isOurs() ? decodeSize(body.header.size) : 0};
  }
};

OldTag readOldTag(Span oldTag) {
  OldTag old;
  old.body = tagBodyOf(oldTag);
  if (!old.body.header.isOurs()) return old;
  if (old.readable()) old.contents = readTagBody(old.body);
  // What a readable tag's walk did not reach, else the whole body as stored.
  const Span rest = old.readable() ? old.body.frames.subspan(std::min(old.contents.readTo, old.body.frames.size()))
                                   : storedBody(oldTag, decodeSize(old.body.header.size));
  old.unreadable = allZero(rest) ? 0 : rest.size();
  for (const StoredFrame& frame : old.contents.stored) {
    if (frame.model) old.chosen[frameIndex(frame.id)] = &frame;
  }
  return old;
}

RuntimeError refusalToDrop(uint64_t bytes) {
  return RuntimeError(errPathFileAccess, "buildTag",
                      "its RE3v2 tag cannot be read to its end (" + std::to_string(bytes) + " bytes would be lost)");
}

// The frame a value goes in: a copy of the old comment, to keep its language and
// description, else a new frame of the value's code in the version (the year keeps the
// code the old tag gave it).
frames::FramePtr frameFor(FrameId id, const OldTag& old) {
  const StoredFrame* chosen = old.chosen[frameIndex(id)];
  if (id == FrameId::Comment && chosen) {
    auto copy = std::make_shared<frames::CommentFrame>(dynamic_cast<const frames::CommentFrame&>(*chosen->model));
    copy->setFlags(std::array<uint8_t, 2>{});
    copy->terminateDescription();
    return copy;
  }
  frames::FramePtr frame = newFrame(frameKindOf(id));
  std::string_view code = frameCode(id, old.version());
  if (old.version() == 4 && id == FrameId::Year) code = chosen ? std::string_view(chosen->model->code()) : kRecordingTimeCode;
  frame->setCode(code);
  return frame;
}

struct NewFrame {
  FrameId id;
  frames::FramePtr frame;
};

// The frames of the values, one of a value.
std::vector<NewFrame> newFrames(std::span<const FrameValue> values, const OldTag& old) {
  std::vector<NewFrame> made;
  for (const FrameValue& value : values) {
    if (frameCode(value.id).empty()) continue;
    auto same = std::find_if(made.begin(), made.end(), [&](const NewFrame& frame) { return frame.id == value.id; });
    if (same == made.end()) same = made.insert(made.end(), NewFrame{value.id, frameFor(value.id, old)});
    setFrameText(*same->frame, value.text, old.version());
  }
  return made;
}

// The old tag's frame of the value, when it holds the same text.
std::optional<Span> unchangedStored(const OldTag& old, const NewFrame& made) {
  const StoredFrame* chosen = old.chosen[frameIndex(made.id)];
  if (!chosen || chosen->bytes.empty()) return std::nullopt;
  if (frameText(*chosen->model, old.version()) != frameText(*made.frame, old.version())) return std::nullopt;
  return chosen->bytes;
}

// The old frames that none of the new ones stands for, in their order: every frame the
// builder does not model, and frames of a modelled value that do not stand for it (other
// programs write several comments, for one).
std::vector<Span> framesToCarry(const TagContents& old, const std::set<FrameId>& written) {
  std::vector<Span> carried;
  for (const StoredFrame& stored : old.stored) {
    if (!stored.model || !written.contains(stored.id)) carried.push_back(stored.bytes);
  }
  return carried;
}

// The new tag: these frames, each as the old tag stored it when it holds the same text
// there, then the old frames that none of them stands for.
NewTag tagCarrying(const std::vector<NewFrame>& made, OldTag& old) {
  const FrameFormat format = frameFormatOf(old.version());
  std::vector<Bytes> held = std::move(old.contents.held);
  held.push_back(std::move(old.body.resynchronisedBytes));  // moving keeps the bytes the frames view
  std::vector<Span> parts;
  std::set<FrameId> written;
  for (const NewFrame& frame : made) {
    written.insert(frame.id);
    if (const std::optional<Span> kept = unchangedStored(old, frame)) {
      parts.push_back(*kept);
    } else {
      parts.push_back(held.emplace_back(frameBytes(*frame.frame, format)));
    }
  }
  const std::vector<Span> carried = framesToCarry(old.contents, written);
  parts.insert(parts.end(), carried.begin(), carried.end());
  return layOutTag(std::move(parts), std::move(held), old.shape());
}

}  // namespace

BuiltTag buildTag(Span oldTag, std::span<const FrameValue> values, bool replaceUnreadable) {
  OldTag old = readOldTag(oldTag);
  if (old.unreadable > 0 && !replaceUnreadable) throw refusalToDrop(old.unreadable);
  const std::vector<NewFrame> made = newFrames(values, old);
  return BuiltTag{tagCarrying(made, old), old.unreadable};
}

}  // namespace tagdeck::tagv2
