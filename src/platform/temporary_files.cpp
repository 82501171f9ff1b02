#include "platform/temporary_files.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>

#include "tagdeck/host_hooks.h"

namespace tagdeck::platform {
namespace {

// A signal handler may neither allocate nor lock, so the notes live in fixed slots whose
// state is a lock-free atomic: a slot is read only once it is wholly written.
enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX];
};

// Saves running at once in one process; a save beyond them simply goes unnoted.
constexpr std::size_t kSlots = 64;
std::array<Slot, kSlots> slots;

static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

TemporaryFileNote::TemporaryFileNote(const std::string& path) noexcept {
  if (path.size() >= PATH_MAX) return;
  for (std::size_t i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
    slots[i].state.store(kHeld);
    slot_ = static_cast<int>(i);
    return;
  }
}

void TemporaryFileNote::release() noexcept {
  if (slot_ < 0) return;
  slots[static_cast<std::size_t>(slot_)].state.store(kFree);
  slot_ = -1;
}

}  // namespace tagdeck::platform

namespace tagdeck {

void discardTemporaryFiles() noexcept {
  for (platform::Slot& slot : platform::slots) {
    if (slot.state.load() == platform::kHeld) ::unlink(slot.path);
  }
}

}  // namespace tagdeck
