#pragma once

#include <chrono>

namespace korvu::platform {

/// The one monotonic clock behind every deadline. Tests link a version that they can advance.
struct Clock {
  using duration = std::chrono::microseconds;
  using time_point = std::chrono::time_point<Clock, duration>;

  static time_point now() noexcept;

  /// How long a wait for `deadline` may block before it reads the clock again; 0 once it is past.
  static duration blockingTime(time_point deadline) noexcept;
};

using Deadline = Clock::time_point;

inline Deadline after(Clock::duration delay) noexcept { return Clock::now() + delay; }

}  // namespace korvu::platform
