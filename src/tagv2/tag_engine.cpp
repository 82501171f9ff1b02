#include "tagv2/tag_engine.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "frames/comment_frame.h"
#include "frames/text_frame.h"
#include "frames/url_frame.h"
#include "platform/failure.h"
#include "platform/safe_replace.h"
#include "tagv2/frame_factory.h"
#include "tagv2/frame_text.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace tagdeck::tagv2 {
namespace {

using Span = std::span<const uint8_t>;

// The body bytes of a tag that the file start holds, at most as many as declared.
Span storedBody(Span fileStart, int32_t declaredSize) {
  if (fileStart.size() <= kTagHeaderLength) return {};
  const std::size_t held = fileStart.size() - kTagHeaderLength;
  return fileStart.subspan(kTagHeaderLength, std::min(held, static_cast<std::size_t>(std::max(declaredSize, 0))));
}

bool allZero(Span bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The old tag of a file being rewritten, as far as it can be read.
struct OldTag {
  Bytes body;
  TagContents contents;
  uint64_t unreadable = 0;  // bytes past where reading stopped that are not padding
};

OldTag readOldTag(platform::RewriteSource& source, const TagHeader& header, uint64_t tagEnd) {
  OldTag old;
  if (!header.isOurs()) return old;
  old.body = source.file.readZeroFilled(kTagHeaderLength, static_cast<std::size_t>(tagEnd - kTagHeaderLength));
  if (!header.isReadable()) {
    old.unreadable = allZero(old.body) ? 0 : old.body.size();
    return old;
  }
  old.contents = readTagBody(old.body, decodeSize(header.size));
  const Span rest = Span(old.body).subspan(old.contents.readTo);
  old.unreadable = allZero(rest) ? 0 : rest.size();
  return old;
}

RuntimeError refusalToDrop(uint64_t bytes) {
  return RuntimeError(errPathFileAccess, "writetag",
                      "its RE3v2 tag cannot be read to its end (" + std::to_string(bytes) + " bytes would be lost)");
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
// engine does not model, and frames of a modelled code after the first (other programs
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
NewTag tagCarrying(const frames::FrameList& frames, OldTag old) {
  std::vector<Bytes> held;
  held.reserve(static_cast<std::size_t>(frames.count()) + 3);
  std::vector<Span> parts;
  std::set<std::string> newCodes;
  for (const frames::FramePtr& frame : frames) {
    newCodes.insert(frame->code());
    if (const std::optional<Span> kept = unchangedStored(old.contents, *frame)) {
      parts.push_back(*kept);
    } else {
      parts.push_back(held.emplace_back(frameBytes(*frame)));
    }
  }
  const std::vector<Span> carried = framesToCarry(old.contents, newCodes);
  parts.insert(parts.end(), carried.begin(), carried.end());
  // The carried frames are views of the old tag's bytes, which go along with them.
  held.push_back(std::move(old.body));
  return layOutTag(std::move(parts), std::move(held));
}

}  // namespace

std::size_t tagLength(Span fileStart) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isReadable()) return 0;
  return kTagHeaderLength + static_cast<std::size_t>(decodeSize(header.size));
}

uint64_t audioOffset(Span fileStart, uint64_t fileLength) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isOurs()) return 0;
  const uint64_t end = kTagHeaderLength + static_cast<uint64_t>(decodeSize(header.size));
  return end <= fileLength ? end : 0;
}

namespace {

// Takes the values of the frames a walk reaches, as TagEngine::read then values() give
// them. Every frame of a modelled code is parsed, as read() parses it, so that one its class
// refuses ends the walk here too; the frame of each kind is reused for the next one.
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

TagValues readTagValues(Span fileStart) {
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
    // Reading never fails its caller; like read(), it then shows no frame.
    values.texts = {};
  }
  return values;
}

void TagEngine::read(Span fileStart) {
  frames_.clear();
  try {
    const TagHeader header = tagHeaderOf(fileStart);
    hasTag_ = header.isReadable();
    if (!hasTag_) return;
    const int32_t declaredSize = decodeSize(header.size);
    frames_ = readTagBody(storedBody(fileStart, declaredSize), declaredSize).frames;
  } catch (...) {
    // Reading never fails its caller.
  }
}

std::string TagEngine::value(FrameId id) const {
  if (frameCode(id).empty()) return {};
  return values()[frameIndex(id)];
}

// The engine holds one frame of a code at most: a read keeps the first of each code and
// setValue changes the frame there is.
std::array<std::string, kModelledFrameCount> TagEngine::values() const {
  std::array<std::string, kModelledFrameCount> texts;
  for (const frames::FramePtr& frame : frames_) {
    if (const std::optional<FrameId> id = frameIdOf(frame->code())) texts[frameIndex(*id)] = frameText(*frame);
  }
  return texts;
}

void TagEngine::setValue(FrameId id, const std::string& text) {
  const std::string_view code = frameCode(id);
  for (const frames::FramePtr& frame : frames_) {
    if (frame->code() == code) {
      setFrameText(*frame, text);
      return;
    }
  }
  frames::FramePtr frame = newFrame(frameKindOf(code));
  if (!frame) return;
  frame->setCode(code);
  setFrameText(*frame, text);
  frames_.add(std::move(frame));
}

NewTagStart TagEngine::newStart(platform::RewriteSource& source, bool replaceUnreadable) const {
  NewTagStart start;
  const TagHeader header = parseTagHeader(source.file.readZeroFilled(0, kTagHeaderLength));
  uint64_t tagEnd = 0;
  start.failure = platform::failureOf([&] { tagEnd = audioStart(header, source.length); });
  if (start.failure) return start;
  OldTag old = readOldTag(source, header, tagEnd);
  if (old.unreadable > 0 && !replaceUnreadable) {
    start.failure = refusalToDrop(old.unreadable);
    return start;
  }
  start.failure = platform::failureOf([&] { start.tag = tagCarrying(frames_, std::move(old)); });
  if (start.failure) return start;
  start.replaces = tagEnd;
  start.droppedBytes = old.unreadable;
  return start;
}

std::optional<RuntimeError> TagEngine::write(const std::string& path, bool ignoreReadOnly, bool replaceUnreadable) {
  droppedBytes_ = 0;
  return platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(path, ignoreReadOnly);
    const NewTagStart start = newStart(source, replaceUnreadable);
    if (start.failure) throw *start.failure;
    const uint64_t length = platform::joinedLength(source, start.tag.length(), start.replaces);
    platform::replaceContent(source, {start.tag.pieces, start.replaces, length, {}});
    hasTag_ = true;
    droppedBytes_ = start.droppedBytes;
  });
}

std::optional<RuntimeError> TagEngine::strip(const std::string& path, bool ignoreReadOnly) {
  return platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(path, ignoreReadOnly);
    const TagHeader header = parseTagHeader(source.file.readZeroFilled(0, kTagHeaderLength));
    if (!header.isOurs()) return;
    platform::rewriteWithPrefix(source, {}, audioStart(header, source.length));
    frames_.clear();
    hasTag_ = false;
  });
}

}  // namespace tagdeck::tagv2
