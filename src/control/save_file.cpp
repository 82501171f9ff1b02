#include "control/save_file.h"

#include <algorithm>
#include <optional>

#include "platform/failure.h"
#include "platform/safe_replace.h"

namespace tagdeck::control {
namespace {

// Bytes of the file to be (the new tag, then the source from where the old one ended) from
// position on.
platform::Bytes bytesToBe(platform::RewriteSource& source, const tagv2::NewTagStart& start, uint64_t position,
                          std::size_t count) {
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
std::optional<platform::NewContent> newContent(platform::RewriteSource& source, const tagv2::NewTagStart& start,
                                               const platform::Bytes& record, SaveResult& result) {
  const uint64_t joined = platform::joinedLength(source, start.tag.length(), start.replaces);
  if (joined < kTagV1Length) {
    // No record fits a file this short; the tag alone is still worth writing.
    result.recordFailure = RuntimeError(errInvalidCall, "WriteTagV1");
    if (start.failure) return std::nullopt;
    return platform::NewContent{start.tag.pieces, start.replaces, joined, {}};
  }
  const bool overRecord = beginsWithRecordMarker(bytesToBe(source, start, joined - kTagV1Length, kTagV1MarkerLength));
  return platform::NewContent{start.tag.pieces, start.replaces, overRecord ? joined - kTagV1Length : joined, record};
}

}  // namespace

SaveResult saveFile(const std::string& path, const tagv2::TagEngine& engine, const TagV1Fields& record,
                    const SaveOptions& options) {
  SaveResult result;
  result.replaceFailure = platform::failureOf([&] {
    platform::RewriteSource source = platform::openForRewrite(path, true);
    tagv2::NewTagStart start = engine.newStart(source, options.replaceUnreadableTag);
    result.tagFailure = start.failure;
    const platform::Bytes recordToWrite = recordBytes(record);
    const std::optional<platform::NewContent> content = newContent(source, start, recordToWrite, result);
    result.changed = content && !platform::holdsAlready(source, *content);
    if (result.changed && !options.dryRun) platform::replaceContent(source, *content, options.keepModificationTime);
    result.droppedTagBytes = start.droppedBytes;
    result.links = source.links;
  });
  return result;
}

}  // namespace tagdeck::control
