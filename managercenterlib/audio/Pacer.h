#pragma once

#include <algorithm>

#include "platform/Clock.h"

namespace korvu {

/// Keeps a stream of frames in step with real time. Delays are measured against the sum of all
/// frame durations, so a late wake-up shortens the next waits instead of adding up.
class Pacer {
 public:
  /// The next frame is the first of a new stream.
  void restart() { started_ = false; }

  /// Counts a frame as sent and returns how long to wait before the next. A sender that is behind
  /// still waits a little, so that it catches up without a burst.
  platform::Clock::duration paceDelay(platform::Clock::duration frameDuration) {
    const auto now = platform::Clock::now();
    reference_ = (started_ ? reference_ : now) + frameDuration;
    started_ = true;
    return std::max(reference_ - now, kShortestDelay);
  }

 private:
  static constexpr platform::Clock::duration kShortestDelay = std::chrono::milliseconds(1);

  bool started_ = false;
  platform::Clock::time_point reference_;  // When the frames sent so far end.
};

}  // namespace korvu
