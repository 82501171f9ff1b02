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
// end of the file or cannot be read to its end, a value is too long), `failure` says why.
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

SaveResult failed(SaveStep step, RuntimeError error) { return SaveResult{.failure = SaveFailure{step, std::move(error)}}; }

// Raises what keeps the file from being replaced; returns a tag or record that cannot be
// made as its failure, the file untouched.
SaveResult replaced(const platform::Location& file, std::span<const tagv2::FrameValue> values,
                    const tagv1::TagV1Fields& fields, const SaveOptions& options) {
  platform::RewriteSource source = platform::openForRewrite(file, true);
  const NewStart start = newStart(source, values, options.replaceUnreadableTag);
  if (start.failure) return failed(SaveStep::Tag, *start.failure);
  const uint64_t joined = platform::joinedLength(source, start.tag.length(), start.replaces);
  if (joined < tagv1::kTagV1Length) return failed(SaveStep::Record, RuntimeError(errInvalidCall, "newContent"));
  // The record goes over the one the file ends in, else after the end.
  const platform::Bytes stored = bytesToBe(source, start, joined - tagv1::kTagV1Length, tagv1::kTagV1Length);
  const tagv1::RecordToWrite record = tagv1::recordOver(fields, stored);
  const uint64_t kept = tagv1::beginsWithRecordMarker(stored) ? joined - tagv1::kTagV1Length : joined;
  const platform::NewContent content{start.tag.pieces, start.replaces, kept, record.bytes};
  SaveResult result;
  result.changed = !platform::holdsAlready(source, content);
  if (result.changed && !options.dryRun) platform::replaceContent(source, content, options.keepModificationTime);
  result.droppedTagBytes = start.droppedBytes;
  result.droppedTrack = record.droppedTrack;
  result.links = source.links;
  return result;
}

}  // namespace

SaveResult saveFile(const platform::Location& file, std::span<const tagv2::FrameValue> values,
                    const tagv1::TagV1Fields& record, const SaveOptions& options) {
  SaveResult result;
  if (auto failure = platform::failureOf([&] { result = replaced(file, values, record, options); })) {
    return failed(SaveStep::Replace, std::move(*failure));
  }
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
