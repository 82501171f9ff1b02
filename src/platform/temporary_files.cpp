#include "platform/temporary_files.h"

#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <system_error>

#include "tagdeck/error.h"
#include "tagdeck/host_hooks.h"

namespace tagdeck::platform {

// A signal handler may neither allocate nor lock, so the notes live in slots on a list
// that only grows: a slot, once linked, is never freed, and is reused once its file is gone.
// Its state is a lock-free atomic, and its path is read only while the state says it is
// wholly written.
enum SlotState : int { kFree, kFilling, kNoted, kCreating, kRemoving };

struct TemporaryFileSlot {
  std::atomic<int> state{kFilling};
  std::atomic<pid_t> creator{0};  // the thread that makes the file, while kCreating
  TemporaryFileSlot* next = nullptr;
  char path[PATH_MAX];
};

namespace {

std::atomic<TemporaryFileSlot*> slots = nullptr;
// Set by the first stop: from then on no temporary file is made in this process.
std::atomic<bool> stopping = false;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free &&
              std::atomic<TemporaryFileSlot*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// A free slot, or a new one linked in front: as many slots as files made at once.
TemporaryFileSlot* takeSlot() {
  for (TemporaryFileSlot* slot = slots.load(); slot; slot = slot->next) {
    int expected = kFree;
    if (slot->state.compare_exchange_strong(expected, kFilling)) return slot;
  }
  auto* slot = new TemporaryFileSlot;
  slot->next = slots.load();
  while (!slots.compare_exchange_weak(slot->next, slot)) {
  }
  return slot;
}

[[noreturn]] void refuseCreation() {
  throw RuntimeError(errPathFileAccess, "createBeside", std::make_error_code(std::errc::operation_canceled));
}

}  // namespace

// A path the system cannot take whole could not be removed by it either: it goes unnoted.
TemporaryFileNote::TemporaryFileNote(const std::string& path) {
  if (path.size() >= PATH_MAX) return;
  slot_ = takeSlot();
  std::memcpy(slot_->path, path.c_str(), path.size() + 1);
  slot_->state.store(kNoted);
}

// The state goes to kCreating before the stop flag is read, and a stop sets the flag before
// it reads the states: either the creation sees the stop, or the stop sees the creation and
// waits for its end.
void TemporaryFileNote::beginCreating() {
  if (slot_) {
    slot_->creator.store(::gettid());
    int expected = kNoted;
    if (!slot_->state.compare_exchange_strong(expected, kCreating)) refuseCreation();  // being removed
  }
  if (stopping.load()) {
    endCreating();
    refuseCreation();
  }
}

void TemporaryFileNote::endCreating() noexcept {
  if (!slot_) return;
  int expected = kCreating;
  slot_->state.compare_exchange_strong(expected, kNoted);
}

void TemporaryFileNote::release() noexcept {
  if (!slot_) return;
  int expected = kNoted;
  slot_->state.compare_exchange_strong(expected, kFree);  // a slot being removed stays so
  slot_ = nullptr;
}

}  // namespace tagdeck::platform

namespace tagdeck {

// Only async-signal-safe calls and lock-free atomics: this runs in signal handlers.
void discardTemporaryFiles() noexcept {
  using namespace platform;
  // A creation this very thread was making when the signal came never goes on.
  const pid_t self = ::gettid();
  for (TemporaryFileSlot* slot = slots.load(); slot; slot = slot->next) {
    int expected = kCreating;
    if (slot->creator.load() == self) slot->state.compare_exchange_strong(expected, kNoted);
  }
  stopping.store(true);
  for (TemporaryFileSlot* slot = slots.load(); slot; slot = slot->next) {
    int state = slot->state.load();
    for (; state == kCreating; state = slot->state.load()) ::sched_yield();  // another thread's open ends soon
    if (state == kNoted && slot->state.compare_exchange_strong(state, kRemoving)) ::unlink(slot->path);
  }
}

}  // namespace tagdeck
