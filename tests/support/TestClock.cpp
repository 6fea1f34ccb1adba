#include "support/TestClock.h"

#include <algorithm>
#include <atomic>

namespace korvu {
namespace {

using platform::Clock;

// A wait cannot be told that the clock has jumped, so it looks this often.
constexpr std::chrono::milliseconds kLookAgain(2);

// Relaxed, or the clock would order the library's threads and hide their races from TSan.
constexpr auto kRelaxed = std::memory_order_relaxed;
std::atomic<Clock::duration> frozenAt{};  // Zero while the clock runs.
std::atomic<Clock::duration> offset{};

Clock::duration realTime() {
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::steady_clock::now().time_since_epoch());
}

}  // namespace

Clock::time_point Clock::now() noexcept {
  const duration frozen = frozenAt.load(kRelaxed);
  return time_point(frozen.count() != 0 ? frozen : realTime() + offset.load(kRelaxed));
}

Clock::duration Clock::blockingTime(time_point deadline) noexcept {
  return std::clamp<duration>(deadline - now(), duration::zero(), kLookAgain);
}

namespace test {

FrozenClock::FrozenClock() {
  frozenAt = std::chrono::ceil<std::chrono::seconds>(Clock::now().time_since_epoch());
}

FrozenClock::~FrozenClock() {
  offset = frozenAt.load() - realTime();
  frozenAt = Clock::duration::zero();
}

void FrozenClock::advance(Clock::duration time) { frozenAt = frozenAt.load() + time; }

}  // namespace test
}  // namespace korvu
