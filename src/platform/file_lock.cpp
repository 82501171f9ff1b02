#include "platform/file_lock.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tagdeck/error.h"

namespace tagdeck::platform {
namespace {

// The files whose locks this thread holds. Another open of a held file is another holder
// to the system, which would wait for this thread forever.
thread_local std::vector<Location> heldHere;

}  // namespace

FileLock::FileLock(const Location& file) : location_(file.target()) {
  if (std::ranges::find(heldHere, location_) != heldHere.end()) return;
  do {
    try {
      file_ = File(location_, OpenMode::Read);
    } catch (const RuntimeError&) {
      return;
    }
    file_.lock();
  } while (!file_.isAt(location_));
  heldHere.push_back(location_);
  held_ = true;
}

FileLock::FileLock(FileLock&& other) noexcept
    : location_(other.location_), file_(std::move(other.file_)), held_(std::exchange(other.held_, false)) {}

FileLock::~FileLock() {
  if (!held_) return;
  heldHere.erase(std::ranges::find(heldHere, location_));
}

}  // namespace tagdeck::platform
