#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "tagdeck/export.h"

namespace tagdeck {

// The mouse pointer shapes the library asks the host for.
enum class MousePointer : int { Default = 0, Hourglass = 11 };

// Services a host may provide; they do nothing until it installs its own.
struct HostHooks {
  std::function<void(MousePointer)> setMousePointer;
  std::function<void()> doEvents;  // one pass of the host's event loop
};

// Replaces the hooks for the whole process; returns the ones that were installed.
TAGDECK_API HostHooks installHostHooks(HostHooks hooks);

TAGDECK_API void setMousePointer(MousePointer pointer);
TAGDECK_API void doEvents();

// Removes the temporary files of the saves running in this process; their targets stay as
// they were. Safe in a signal handler: a host that exits on a signal calls it first. From
// then on no save of this process makes a temporary file (error 75): one that was being
// made is waited for and removed, and none is made after the removal.
TAGDECK_API void discardTemporaryFiles() noexcept;

// Removes from a folder what saves stopped beyond any handler (SIGKILL, a crash) left:
// regular files of this user, named as a save names its temporary files
// (".NAME.tagdeck-XXXXXX"), last changed more than a day ago. Returns how many it removed;
// a folder it cannot list holds none.
TAGDECK_API std::size_t removeLeftoverTemporaryFiles(const std::string& folder);

}  // namespace tagdeck
