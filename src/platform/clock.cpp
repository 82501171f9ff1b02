/*
 * Gives the local time of day, or a clock installed in its place. A mutex guards the installed
 * function.
 */
#include "platform/clock.h"

#include <ctime>
#include <mutex>
#include <utility>

namespace tagdeck::platform {
namespace {

std::mutex clockMutex;
std::function<TimeOfDay()> installed;

TimeOfDay systemTimeOfDay() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace

TimeOfDay localTimeOfDay() {
  std::function<TimeOfDay()> clock;
  {
    std::lock_guard lock(clockMutex);
    clock = installed;
  }
  // The function is copied out under the lock and called after the lock is released, so an
  // installed clock can call installClock without deadlocking on the mutex.
  return clock ? clock() : systemTimeOfDay();
}

std::function<TimeOfDay()> installClock(std::function<TimeOfDay()> clock) {
  std::lock_guard lock(clockMutex);
  return std::exchange(installed, std::move(clock));
}

}  // namespace tagdeck::platform
