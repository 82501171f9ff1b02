#include "frames/clsF2.h"

#include <new>

#include "tagdeck/error.h"

namespace tagdeck {

namespace {
constexpr const char* kSource = "clsF2";
}  // namespace

void clsF2::add(FramePtr a_objframe) noexcept {
  // Adding never reports a failure to the caller.
  try {
    frames_.push_back(std::move(a_objframe));
  } catch (...) {
  }
}

FramePtr clsF2::item(int32_t a_index) const {
  if (a_index < 1 || a_index > count()) raise(errSubscriptOutOfRange, kSource);
  return frames_[static_cast<std::size_t>(a_index) - 1];
}

// Entries never carry a key, so no key is ever found.
FramePtr clsF2::item(const std::string&) const { raise(errInvalidCall, kSource); }

int32_t clsF2::count() const noexcept { return static_cast<int32_t>(frames_.size()); }

void clsF2::remove(int32_t a_index) {
  if (a_index < 1 || a_index > count()) raise(errSubscriptOutOfRange, kSource);
  frames_.erase(frames_.begin() + (a_index - 1));
}

void clsF2::remove(const std::string&) { raise(errInvalidCall, kSource); }

void clsF2::clear() noexcept { frames_.clear(); }

}  // namespace tagdeck
