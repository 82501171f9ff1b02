#pragma once

#include "platform/file.h"

namespace tagdeck::platform {

// The exclusive lock that every TagDeck save and strip of a file holds from before it reads
// the file until its replacement has taken the name, so that saves of one file, from any
// process or thread, run one after the other. A save puts a new file in the old one's place:
// a waiter that gets the lock of the old file finds another file at the name and waits for
// that one's lock instead. A thread that holds the lock of a file already passes through (an
// edit holds it around the control's save).
class FileLock {
 public:
  // A file that cannot be opened is not locked: what follows finds it missing and says so.
  explicit FileLock(const Location& file);
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  Location location_;
  File file_;
  bool held_ = false;  // taken by this lock, not by an outer one of the same thread
};

}  // namespace tagdeck::platform
