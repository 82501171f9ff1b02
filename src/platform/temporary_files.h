#pragma once

#include <string>
#include <utility>

namespace tagdeck::platform {

struct TemporaryFileSlot;

// Notes a temporary file, from just before it is made for as long as it lives, so that
// discardTemporaryFiles() can remove it when the process is stopped by a signal. Release
// the note once the file has taken its target's name: a stop in between finds nothing left
// under the temporary name, while a stop before the rename must find the file noted.
class TemporaryFileNote {
 public:
  // Takes memory (std::bad_alloc) only when more files are made at once than ever before.
  explicit TemporaryFileNote(const std::string& path);
  ~TemporaryFileNote() { release(); }
  TemporaryFileNote(TemporaryFileNote&& other) noexcept : slot_(std::exchange(other.slot_, nullptr)) {}
  TemporaryFileNote(const TemporaryFileNote&) = delete;
  TemporaryFileNote& operator=(const TemporaryFileNote&) = delete;

  // Makes the noted file with create() unless a stop has begun: then raises error 75 and
  // makes nothing. A stop that begins while create() runs waits for it, then removes the file.
  template <typename Create>
  auto create(Create&& create) {
    beginCreating();
    struct Done {
      TemporaryFileNote& note;
      ~Done() { note.endCreating(); }
    } done{*this};
    return create();
  }

  void release() noexcept;

 private:
  void beginCreating();
  void endCreating() noexcept;

  TemporaryFileSlot* slot_ = nullptr;
};

}  // namespace tagdeck::platform
