#pragma once

#include <memory>

#include "platform/Clock.h"

namespace korvu::platform {

/// Wakes one waiting thread. A signal that finds no waiter is kept for the next wait.
class Event {
 public:
  enum class Timing {
    kCoarse,   ///< A wait may overrun its deadline by a scheduler tick.
    kPrecise,  ///< Well under a millisecond, at the price of a timer object on Windows.
  };

  explicit Event(Timing timing = Timing::kCoarse);
  ~Event();

  void signal() noexcept;

  /// True when signalled, false at the deadline.
  bool waitUntil(Deadline deadline) {
    for (;;) {
      const Clock::duration remaining = Clock::blockingTime(deadline);
      if (waitFor(remaining)) return true;
      if (Clock::now() >= deadline) return false;
    }
  }

 private:
  bool waitFor(Clock::duration time);

  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace korvu::platform
