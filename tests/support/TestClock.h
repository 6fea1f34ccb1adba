#pragma once

#include <functional>
#include <future>

#include "platform/Clock.h"

namespace korvu::test {

/// Stops the library's clock for as long as it lives, so that time passes only when the test says.
/// Outside such a scope the clock runs with real time.
class FrozenClock {
 public:
  FrozenClock();
  ~FrozenClock();
  FrozenClock(const FrozenClock&) = delete;
  FrozenClock& operator=(const FrozenClock&) = delete;

  void advance(platform::Clock::duration time);

  /// Runs `request` on a thread of its own, and returns once that thread waits for a time the
  /// clock has yet to reach, or has ended. A deadline taken after the clock has moved would never
  /// be reached, so only then may the test move the clock to wake it.
  std::future<int> startWaiting(std::function<int()> request);
};

}  // namespace korvu::test
