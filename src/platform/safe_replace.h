#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/file.h"
#include "platform/file_lock.h"
#include "platform/temporary_files.h"
#include "tagdeck/error.h"

namespace tagdeck::platform {

// The file a rewrite replaces, open for reading.
struct RewriteSource {
  Location location;  // the file itself: a symbolic link is followed, and kept
  uint32_t permissions = 0;  // the replacement's
  uint32_t owner = 0;
  uint32_t group = 0;
  uint64_t links = 0;  // names the file has; a replacement takes only this one
  FileLock lock;  // held until the rewrite is over
  File file;
  uint64_t length = 0;
};

// Follows a link, requires an existing regular file (error 53) that the replacement can
// leave with its owner: any file for root, only the user's own files for anyone else
// (error 70: a replacement would be the user's, however writable the folder). Applies the
// read-only rule (error 70 unless ignoreReadOnly: then the replacement gets the owner's
// write permission, as a file whose attribute was reset), locks it and opens it. The file
// itself is not changed.
RewriteSource openForRewrite(const Location& location, bool ignoreReadOnly);

// A new file beside a target that takes the target's place in one step. It is created
// exclusively under a hidden temporary name (".song.mp3.tagdeck-Xk3f9Q", the target's name
// shortened to fit the system's limit) and gets the target's owner, group, extended
// attributes and permission bits (never set-user-ID or set-group-ID) on its descriptor; until the switch the target is untouched, and a replacement that never
// switches removes its file, on a signal too (discardTemporaryFiles).
class TempReplacement {
 public:
  explicit TempReplacement(RewriteSource& target);
  ~TempReplacement();
  TempReplacement(const TempReplacement&) = delete;
  TempReplacement& operator=(const TempReplacement&) = delete;

  File& file() noexcept { return file_; }
  const std::string& path() const noexcept { return location_.path(); }

  // Gives the new file the modification time of the target's open file.
  void keepModificationTime(const File& target);
  // Flushes the new content to disk and, when its name still holds this very file,
  // renames it over the target. What fails after the rename (the close, the folder flush)
  // is not raised: the path already names the whole new file.
  void switchOver();
  // Removes the new file and raises the exception being handled again. A file that cannot be
  // removed (a folder that keeps every name it was given, chattr +a) is named in the error:
  // nothing else will remove it.
  [[noreturn]] void giveUp();

 private:
  struct CreatedFile {
    Location location;
    File file;
    TemporaryFileNote note;
  };
  static CreatedFile createBeside(const Location& target);
  TempReplacement(RewriteSource& target, CreatedFile created);

  void keepOwner(uint32_t owner, uint32_t group);
  // Why the new file could not be removed, if it could not.
  std::optional<RuntimeError> discard() noexcept;

  Location target_;
  Location location_;
  File file_;
  TemporaryFileNote note_;
  bool finished_ = false;  // switched over or discarded: nothing left to remove
};

// What a replacement holds: the prefix pieces one after the other, then the source's bytes
// from keepFrom on, the two cut to `length` bytes together, then suffix.
struct NewContent {
  std::span<const std::span<const uint8_t>> prefix;
  uint64_t keepFrom = 0;
  uint64_t length = 0;
  std::span<const uint8_t> suffix;
};

// The length of a prefix of prefixLength bytes and the source's bytes from keepFrom on.
uint64_t joinedLength(const RewriteSource& source, uint64_t prefixLength, uint64_t keepFrom);

// Whether the source file holds exactly the new content already. Only the parts that could
// differ are read: the new start and end beside the old ones.
bool holdsAlready(RewriteSource& source, const NewContent& content);

// Replaces the source file by the new content in one step, with the old modification time
// when keepModificationTime. The source's bytes are copied in bounded pieces, so memory does
// not grow with the file.
void replaceContent(RewriteSource& source, const NewContent& content, bool keepModificationTime = false);

}  // namespace tagdeck::platform
