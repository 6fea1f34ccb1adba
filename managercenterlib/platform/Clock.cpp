#include "platform/Clock.h"

#include <algorithm>

namespace korvu::platform {

Clock::time_point Clock::now() noexcept {
  const auto elapsed = std::chrono::steady_clock::now().time_since_epoch();
  return time_point(std::chrono::duration_cast<duration>(elapsed));
}

Clock::duration Clock::blockingTime(time_point deadline) noexcept {
  return std::max(deadline - now(), duration::zero());
}

}  // namespace korvu::platform
