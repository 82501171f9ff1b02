#include "tagv2/tag_engine.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/failure.h"
#include "platform/safe_replace.h"
#include "tagv2/frame_factory.h"
#include "tagv2/size_codec.h"
#include "tagv2/tag_walk.h"
#include "tagv2/tag_writer.h"

namespace tagdeck::tagv2 {
namespace {

// NULs become spaces (they are the format's terminators), then the spaces at either end go.
std::string cleanedValue(std::string value) {
  std::replace(value.begin(), value.end(), '\0', ' ');
  const auto first = value.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const auto last = value.find_last_not_of(' ');
  return value.substr(first, last - first + 1);
}

// The body bytes of a tag that the file start holds, at most as many as declared.
std::span<const uint8_t> storedBody(std::span<const uint8_t> fileStart, int32_t declaredSize) {
  if (fileStart.size() <= kTagHeaderLength) return {};
  const std::size_t held = fileStart.size() - kTagHeaderLength;
  return fileStart.subspan(kTagHeaderLength, std::min(held, static_cast<std::size_t>(std::max(declaredSize, 0))));
}

// The frames of the file's old tag that the new one carries over, as stored.
std::vector<Bytes> framesToCarry(platform::RewriteSource& source, const TagHeader& header, uint64_t tagEnd) {
  if (!header.isReadable()) return {};
  const Bytes body = source.file.readZeroFilled(kTagHeaderLength, static_cast<std::size_t>(tagEnd - kTagHeaderLength));
  return readTagBody(body, decodeSize(header.size)).otherFrames;
}

}  // namespace

std::size_t tagLength(std::span<const uint8_t> fileStart) {
  const TagHeader header = tagHeaderOf(fileStart);
  if (!header.isReadable()) return 0;
  return kTagHeaderLength + static_cast<std::size_t>(decodeSize(header.size));
}

void TagEngine::read(std::span<const uint8_t> fileStart) {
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
  const std::string_view code = frameCode(id);
  for (const frames::FramePtr& frame : frames_) {
    if (frame->code() == code) return cleanedValue(frame->data());
  }
  return {};
}

void TagEngine::setValue(FrameId id, const std::string& data) {
  const std::string_view code = frameCode(id);
  for (const frames::FramePtr& frame : frames_) {
    if (frame->code() == code) {
      frame->setData(data);
      return;
    }
  }
  frames::FramePtr frame = newFrame(frameKindOf(code));
  if (!frame) return;
  frame->setCode(code);
  frame->setData(data);
  frames_.add(std::move(frame));
}

std::optional<RuntimeError> TagEngine::write(const std::string& path, bool ignoreReadOnly) {
  return platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(path, ignoreReadOnly);
    const TagHeader header = parseTagHeader(source.file.readZeroFilled(0, kTagHeaderLength));
    const uint64_t tagEnd = audioStart(header, source.length);
    const Bytes tag = buildTag(frames_, framesToCarry(source, header, tagEnd));
    platform::rewriteWithPrefix(source, tag, tagEnd);
    hasTag_ = true;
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
