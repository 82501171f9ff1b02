#include "frames/frame_list.h"

#include "tagdeck/error.h"

namespace tagdeck::frames {

namespace {
constexpr const char* kSource = "FrameList";
}  // namespace

void FrameList::add(FramePtr frame) noexcept {
  // Adding never reports a failure to the caller.
  try {
    frames_.push_back(std::move(frame));
  } catch (...) {
  }
}

FramePtr FrameList::item(int32_t position) const {
  if (position < 1 || position > count()) raise(errSubscriptOutOfRange, kSource);
  return frames_[static_cast<std::size_t>(position) - 1];
}

// Entries never carry a key, so no key is ever found.
FramePtr FrameList::item(const std::string&) const { raise(errInvalidCall, kSource); }

int32_t FrameList::count() const noexcept { return static_cast<int32_t>(frames_.size()); }

void FrameList::remove(int32_t position) {
  if (position < 1 || position > count()) raise(errSubscriptOutOfRange, kSource);
  frames_.erase(frames_.begin() + (position - 1));
}

void FrameList::remove(const std::string&) { raise(errInvalidCall, kSource); }

void FrameList::clear() noexcept { frames_.clear(); }

}  // namespace tagdeck::frames
