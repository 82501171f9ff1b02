#pragma once

#include <string>

namespace tagdeck::platform {

// Notes a temporary file for as long as it lives, so that discardTemporaryFiles() can
// remove it when the process is stopped by a signal. Release the note before the file
// takes its target's name: from then on the file is no longer temporary.
class TemporaryFileNote {
 public:
  explicit TemporaryFileNote(const std::string& path) noexcept;
  ~TemporaryFileNote() { release(); }
  TemporaryFileNote(const TemporaryFileNote&) = delete;
  TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;

  void release() noexcept;

 private:
  int slot_ = -1;
};

}  // namespace tagdeck::platform
