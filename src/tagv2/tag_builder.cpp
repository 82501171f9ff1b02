#include "tagv2/tag_builder.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tagdeck/error.h"
#include "tagv2/frame_factory.h"
#include "tagv2/frame_text.h"
#include "tagv2/size_codec.h"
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
  TagContents contents;
  uint64_t unreadable = 0;  // bytes past where reading stopped that are not padding
};

OldTag readOldTag(Span oldTag) {
  OldTag old;
  const TagHeader header = tagHeaderOf(oldTag);
  if (!header.isOurs()) return old;
  const int32_t declaredSize = decodeSize(header.size);
  const Span body = storedBody(oldTag, declaredSize);
  Span rest = body;
  if (header.isReadable()) {
    old.contents = readTagBody(body, declaredSize);
    rest = body.subspan(std::min(old.contents.readTo, body.size()));
  }
  old.unreadable = allZero(rest) ? 0 : rest.size();
  return old;
}

RuntimeError refusalToDrop(uint64_t bytes) {
  return RuntimeError(errPathFileAccess, "buildTag",
                      "its RE3v2 tag cannot be read to its end (" + std::to_string(bytes) + " bytes would be lost)");
}

// The frames of the values, one of a code.
std::vector<frames::FramePtr> newFrames(std::span<const FrameValue> values) {
  std::vector<frames::FramePtr> made;
  for (const FrameValue& value : values) {
    const std::string_view code = frameCode(value.id);
    if (code.empty()) continue;
    auto same = std::find_if(made.begin(), made.end(), [&](const frames::FramePtr& frame) { return frame->code() == code; });
    if (same == made.end()) {
      same = made.insert(made.end(), newFrame(frameKindOf(value.id)));
      (*same)->setCode(code);
    }
    setFrameText(**same, value.text);
  }
  return made;
}

// The old tag's frame of the same code, when it holds the same text.
std::optional<Span> unchangedStored(const TagContents& old, const frames::Frame& frame) {
  for (const StoredFrame& stored : old.stored) {
    if (stored.model && stored.model->code() == frame.code()) {
      if (stored.bytes.empty() || frameText(*stored.model) != frameText(frame)) return std::nullopt;
      return stored.bytes;
    }
  }
  return std::nullopt;
}

// The old frames that none of the new ones stands for, in their order: every frame the
// builder does not model, and frames of a modelled code after the first (other programs
// write several comments, for one).
std::vector<Span> framesToCarry(const TagContents& old, const std::set<std::string>& newCodes) {
  std::vector<Span> carried;
  for (const StoredFrame& stored : old.stored) {
    if (!stored.model || !newCodes.contains(stored.model->code())) carried.push_back(stored.bytes);
  }
  return carried;
}

// The new tag: these frames, each as the old tag stored it when it holds the same text
// there, then the old frames that none of them stands for.
NewTag tagCarrying(const std::vector<frames::FramePtr>& frames, const TagContents& old) {
  std::vector<Bytes> held;
  held.reserve(frames.size() + 2);
  std::vector<Span> parts;
  std::set<std::string> newCodes;
  for (const frames::FramePtr& frame : frames) {
    newCodes.insert(frame->code());
    if (const std::optional<Span> kept = unchangedStored(old, *frame)) {
      parts.push_back(*kept);
    } else {
      parts.push_back(held.emplace_back(frameBytes(*frame)));
    }
  }
  const std::vector<Span> carried = framesToCarry(old, newCodes);
  parts.insert(parts.end(), carried.begin(), carried.end());
  return layOutTag(std::move(parts), std::move(held));
}

}  // namespace

BuiltTag buildTag(Span oldTag, std::span<const FrameValue> values, bool replaceUnreadable) {
  const OldTag old = readOldTag(oldTag);
  if (old.unreadable > 0 && !replaceUnreadable) throw refusalToDrop(old.unreadable);
  return BuiltTag{tagCarrying(newFrames(values), old.contents), old.unreadable};
}

}  // namespace tagdeck::tagv2
