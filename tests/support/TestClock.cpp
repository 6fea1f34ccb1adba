#include "support/TestClock.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace korvu {
namespace {

using platform::Clock;

// A wait cannot be told that the clock has jumped, so it looks this often.
constexpr std::chrono::milliseconds kLookAgain(2);

// Relaxed, or the clock would order the library's threads and hide their races from TSan.
constexpr auto kRelaxed = std::memory_order_relaxed;
std::atomic<Clock::duration> frozenAt{};  // Zero while the clock runs.
std::atomic<Clock::duration> offset{};

// Where a thread that a test follows leaves the time at which it last blocked for a later one.
thread_local std::atomic<Clock::duration>* followedBlockedAt = nullptr;

// Long enough for any machine, short of ctest's limit.
constexpr std::chrono::seconds kPatience(60);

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
  if (const time_point present = now(); followedBlockedAt && deadline > present)
    followedBlockedAt->store(present.time_since_epoch(), kRelaxed);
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

bool FrozenClock::Waiter::waitsAtThisTime() {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  while (blockedAt_->load(kRelaxed) < frozenAt.load()) {
    if (result_.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready ||
        std::chrono::steady_clock::now() > giveUp) {
      return false;
    }
  }
  return true;
}

FrozenClock::Waiter FrozenClock::startWaiting(std::function<int()> request) {
  Waiter waiter;
  waiter.blockedAt_ = std::make_shared<std::atomic<Clock::duration>>(Clock::duration::zero());
  waiter.result_ =
      std::async(std::launch::async, [blockedAt = waiter.blockedAt_, request = std::move(request)] {
        followedBlockedAt = blockedAt.get();
        const int outcome = request();
        followedBlockedAt = nullptr;
        return outcome;
      });
  waiter.waitsAtThisTime();
  return waiter;
}

}  // namespace test
}  // namespace korvu
