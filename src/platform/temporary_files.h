#pragma once

#include <string>
#include <utility>

namespace tagdeck::platform {

// Notes a temporary file, from just before it is made for as long as it lives, so that
// discardTemporaryFiles() can remove it when the process is stopped by a signal. Release
// the note once the file has taken its target's name: a stop in between finds nothing left
// under the temporary name, while a stop before the rename must find the file noted.
class TemporaryFileNote {
 public:
  explicit TemporaryFileNote(const std::string& path) noexcept;
  ~TemporaryFileNote() { release(); }
  TemporaryFileNote(TemporaryFileNote&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}
  TemporaryFileNote(const TemporaryFileNote&) = delete;
  TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;

  void release() noexcept;

 private:
  int slot_ = -1;
};

}  // namespace tagdeck::platform
