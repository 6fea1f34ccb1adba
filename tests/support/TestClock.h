#pragma once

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
};

}  // namespace korvu::test
