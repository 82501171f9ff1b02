#include "control/save_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/failure.h"
#include "platform/safe_replace.h"
#include "tagv2/tag_layout.h"

namespace tagdeck::control {
namespace {

// The start of a file's replacement: the new tag in place of the file's first `replaces`
// bytes. When the tag cannot be made for a reason of its content (the old tag runs past the
// end of the file or cannot be read to its end, a value is too long), `failure` says why
// and the replacement keeps the old bytes: no tag, nothing replaced.
struct NewStart {
  platform::Bytes oldTag;  // the new tag's pieces view it; moving it keeps its bytes in place
  tagv2::NewTag tag;
  uint64_t replaces = 0;
  uint64_t droppedBytes = 0;
  std::optional<RuntimeError> failure;
};

tagv2::TagHeader tagHeaderOf(platform::RewriteSource& source) {
  return tagv2::tagHeaderOf(source.file.readZeroFilled(0, tagv2::kTagHeaderLength));
}

// Reads the old tag once; a file that cannot be read raises.
NewStart newStart(platform::RewriteSource& source, std::span<const tagv2::FrameValue> values, bool replaceUnreadable) {
  NewStart start;
  const tagv2::TagHeader header = tagHeaderOf(source);
  uint64_t tagEnd = 0;
  start.failure = platform::failureOf([&] { tagEnd = tagv2::audioStart(header, source.length); });
  if (start.failure) return start;
  if (tagEnd > 0) start.oldTag = source.file.readZeroFilled(0, static_cast<std::size_t>(tagEnd));
  start.failure = platform::failureOf([&] {
    tagv2::BuiltTag built = tagv2::buildTag(start.oldTag, values, replaceUnreadable);
    start.tag = std::move(built.tag);
    start.droppedBytes = built.droppedBytes;
    start.replaces = tagEnd;
  });
  return start;
}

// Bytes of the file to be (the new tag, then the source from where the old one ended) from
// position on.
platform::Bytes bytesToBe(platform::RewriteSource& source, const NewStart& start, uint64_t position, std::size_t count) {
  platform::Bytes bytes;
  uint64_t pieceStart = 0;
  for (const auto& piece : start.tag.pieces) {
    const uint64_t pieceEnd = pieceStart + piece.size();
    const uint64_t from = std::max(position + bytes.size(), pieceStart);
    const uint64_t to = std::min<uint64_t>(position + count, pieceEnd);
    if (from < to) bytes.insert(bytes.end(), piece.begin() + static_cast<std::ptrdiff_t>(from - pieceStart),
                                piece.begin() + static_cast<std::ptrdiff_t>(to - pieceStart));
    pieceStart = pieceEnd;
  }
  if (bytes.size() < count) {
    const uint64_t sourcePosition = start.replaces + (position + bytes.size() - pieceStart);
    const platform::Bytes rest = source.file.readZeroFilled(sourcePosition, count - bytes.size());
    bytes.insert(bytes.end(), rest.begin(), rest.end());
  }
  return bytes;
}

// What the file becomes; none when there is nothing to write.
std::optional<platform::NewContent> newContent(platform::RewriteSource& source, const NewStart& start,
                                               const platform::Bytes& record, SaveResult& result) {
  const uint64_t joined = platform::joinedLength(source, start.tag.length(), start.replaces);
  if (joined < tagv1::kTagV1Length) {
    // No record fits a file this short; the tag alone is still worth writing.
    result.recordFailure = RuntimeError(errInvalidCall, "newContent");
    if (start.failure) return std::nullopt;
    return platform::NewContent{start.tag.pieces, start.replaces, joined, {}};
  }
  const bool overRecord = tagv1::beginsWithRecordMarker(bytesToBe(source, start, joined - tagv1::kTagV1Length, tagv1::kTagV1MarkerLength));
  return platform::NewContent{start.tag.pieces, start.replaces, overRecord ? joined - tagv1::kTagV1Length : joined, record};
}

}  // namespace

SaveResult saveFile(const platform::Location& file, std::span<const tagv2::FrameValue> values,
                    const tagv1::TagV1Fields& record, const SaveOptions& options) {
  SaveResult result;
  result.replaceFailure = platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(file, true);
    const NewStart start = newStart(source, values, options.replaceUnreadableTag);
    result.tagFailure = start.failure;
    const platform::Bytes recordToWrite = tagv1::recordBytes(record);
    const std::optional<platform::NewContent> content = newContent(source, start, recordToWrite, result);
    result.changed = content && !platform::holdsAlready(source, *content);
    if (result.changed && !options.dryRun) platform::replaceContent(source, *content, options.keepModificationTime);
    result.droppedTagBytes = start.droppedBytes;
    result.links = source.links;
  });
  return result;
}

std::optional<RuntimeError> stripTag(const platform::Location& file) {
  return platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(file, true);
    const uint64_t tagEnd = tagv2::audioStart(tagHeaderOf(source), source.length);
    if (tagEnd == 0) return;
    platform::replaceContent(source, {{}, tagEnd, source.length - tagEnd, {}});
  });
}

}  // namespace tagdeck::control
