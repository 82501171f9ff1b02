#pragma once

#include <functional>

namespace tagdeck {

// The mouse pointer shapes the library asks the host for.
enum class MousePointer : int { Default = 0, Hourglass = 11 };

// Services a host may provide; they do nothing until it installs its own.
struct HostHooks {
  std::function<void(MousePointer)> setMousePointer;
  std::function<void()> doEvents;  // one pass of the host's event loop
};

// Replaces the hooks for the whole process; returns the ones that were installed.
HostHooks installHostHooks(HostHooks hooks);

void setMousePointer(MousePointer pointer);
void doEvents();

}  // namespace tagdeck
