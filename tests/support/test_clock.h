#pragma once

#include <functional>

#include "platform/clock.h"

namespace tagdeck::testing {

// A clock that starts at 14:23:05 and moves on one second at every reading, or stands still.
class TestClock {
 public:
  explicit TestClock(bool advancing) {
    previous_ = platform::installClock([this, advancing] {
      platform::TimeOfDay now{14, 23, 5 + seconds_};
      if (advancing) ++seconds_;
      return now;
    });
  }
  ~TestClock() { platform::installClock(previous_); }
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

 private:
  int seconds_ = 0;
  std::function<platform::TimeOfDay()> previous_;
};

}  // namespace tagdeck::testing
