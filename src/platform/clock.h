#pragma once

#include <functional>

namespace tagdeck::platform {

struct TimeOfDay {
  int hours = 0;  // 0-23
  int minutes = 0;
  int seconds = 0;
};

TimeOfDay localTimeOfDay();

// Puts another clock in place of the local one (tests); returns the one installed before.
// An empty function restores the local clock.
std::function<TimeOfDay()> installClock(std::function<TimeOfDay()> clock);

}  // namespace tagdeck::platform
