#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace tagdeck::platform {

// The file a rewrite replaces, open for reading.
struct RewriteSource {
  std::string path;  // the file itself: a symbolic link is followed, and kept
  uint32_t permissions = 0;
  uint32_t group = 0;
  File file;
  uint64_t length = 0;
};

// Follows a link, requires an existing regular file (error 53), applies the read-only rule
// (error 70 unless ignoreReadOnly, which gives the owner write permission) and opens it.
RewriteSource openForRewrite(const std::string& path, bool ignoreReadOnly);

// A new file beside a target that takes the target's place in one step. It is created
// exclusively under a free temporary name ("song.mp3.new", or while that is taken
// "HHMMSS-song.mp3" by the local time of day) and gets the target's permission bits and group
// on its descriptor; until the switch the target is untouched, and a replacement that
// never switches removes its file.
class TempReplacement {
 public:
  explicit TempReplacement(const RewriteSource& target);
  ~TempReplacement();
  TempReplacement(const TempReplacement&) = delete;
  TempReplacement& operator=(const TempReplacement&) = delete;

  File& file() noexcept { return file_; }
  const std::string& path() const noexcept { return path_; }

  // Flushes the new content to disk, closes it and renames it over the target. The folder
  // is flushed afterwards; a failure of that flush is not raised, since the path already
  // names the whole new file and the old content is gone.
  void switchOver();

 private:
  void keepGroup(uint32_t group);
  void discard() noexcept;

  std::string target_;
  std::string path_;
  File file_;
  bool switched_ = false;
};

// Replaces the source file by prefix followed by the source's bytes from keepFrom to its
// end, copied in bounded pieces so memory does not grow with the file.
void rewriteWithPrefix(RewriteSource& source, std::span<const uint8_t> prefix, uint64_t keepFrom);

}  // namespace tagdeck::platform
