#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/file.h"

namespace tagdeck {

// A regular file exists at the path (links followed).
bool DoesFileExist(const std::string& a_spath);
// False when no file exists; otherwise whether the owner may not write it.
bool IsReadOnly(const std::string& a_spath);
// A name beside a_spath at which nothing exists yet: "song.mp3.new", or while that is
// taken "HHMMSS-song.mp3" by the local time of day.
std::string MakeTempName(const std::string& a_spath);

// The file a write or strip replaces, open for reading.
struct RewriteSource {
  std::string path;  // the file itself: a symbolic link is followed, and kept
  uint32_t permissions = 0;
  platform::File file;
  uint64_t length = 0;
};

// Resolves a link, requires an existing regular file (error 53), applies the read-only
// rule (error 70 unless a_bignorereadonly, which resets the file's attributes) and opens it.
RewriteSource OpenForRewrite(const std::string& a_sfile, bool a_bignorereadonly);

// A new file beside a target that takes the target's place in one step. It is created
// exclusively under a free temporary name with the target's permission bits; until the
// switch the target is untouched, and a replacement that never switches removes its file.
class TempReplacement {
 public:
  TempReplacement(const std::string& a_starget, uint32_t a_permissions);
  ~TempReplacement();
  TempReplacement(const TempReplacement&) = delete;
  TempReplacement& operator=(const TempReplacement&) = delete;

  platform::File& file() noexcept { return file_; }
  const std::string& path() const noexcept { return path_; }

  // Flushes the new content to disk, closes it and renames it over the target. The folder
  // is flushed afterwards; a failure of that flush is not raised, since the path already
  // names the whole new file and the old content is gone.
  void switchOver();

 private:
  void discard() noexcept;

  std::string target_;
  std::string path_;
  platform::File file_;
  bool switched_ = false;
};

// Replaces the source file by a_prefix followed by the source's bytes from a_keepfrom to
// its end, copied in bounded pieces so memory does not grow with the file.
void RewriteWithPrefix(RewriteSource& a_source, std::span<const uint8_t> a_prefix, uint64_t a_keepfrom);

}  // namespace tagdeck
