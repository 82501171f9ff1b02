/*
 * Holds one process-wide set of host callbacks behind a mutex. Each forwarding call copies the set
 * under the lock and calls the hook after the lock is released, so a hook may install hooks
 * itself. A hook left unset is skipped.
 */
#include "tagdeck/host_hooks.h"

#include <mutex>
#include <utility>

namespace tagdeck {
namespace {

std::mutex hooksMutex;

HostHooks& installedHooks() {
  static HostHooks hooks;
  return hooks;
}

HostHooks currentHooks() {
  std::lock_guard lock(hooksMutex);
  return installedHooks();
}

}  // namespace

HostHooks installHostHooks(HostHooks hooks) {
  std::lock_guard lock(hooksMutex);
  return std::exchange(installedHooks(), std::move(hooks));
}

void setMousePointer(MousePointer pointer) {
  if (auto hooks = currentHooks(); hooks.setMousePointer) hooks.setMousePointer(pointer);
}

void doEvents() {
  if (auto hooks = currentHooks(); hooks.doEvents) hooks.doEvents();
}

}  // namespace tagdeck
