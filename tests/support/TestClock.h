#pragma once

#include <atomic>
#include <functional>
#include <future>
#include <memory>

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

  /// A request that runs on a thread of its own, whose waits the clock follows.
  class Waiter {
   public:
    int get() { return result_.get(); }
    /// True once the thread blocks for a time that the clock, as it reads now, has yet to reach;
    /// false once it has ended instead.
    bool waitsAtThisTime();

   private:
    friend class FrozenClock;
    std::shared_ptr<std::atomic<platform::Clock::duration>> blockedAt_;
    std::future<int> result_;
  };

  /// Runs `request`, and returns once it waits or has ended. A deadline taken after the clock has
  /// moved would never be reached, so only then may the test move the clock to wake it.
  Waiter startWaiting(std::function<int()> request);
};

}  // namespace korvu::test
