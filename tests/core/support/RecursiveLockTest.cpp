#include "core/support/RecursiveLock.h"

#include <gtest/gtest.h>

#include <thread>

namespace korvu {
namespace {

TEST(RecursiveLock, ExcludesOtherThreadsThroughNestingAndStrayUnlocks) {
  constexpr int kRounds = 20'000;
  RecursiveLock lock;
  int counter = 0;
  const auto count = [&] {
    for (int i = 0; i < kRounds; ++i) {
      lock.unlock();  // Not held by this thread, though perhaps by the other.
      const LockGuard outer(&lock);
      const int seen = counter;
      { const LockGuard inner(&lock), none(nullptr); }
      counter = seen + 1;
    }
  };
  std::thread other(count);
  count();
  other.join();
  EXPECT_EQ(counter, 2 * kRounds);
}

}  // namespace
}  // namespace korvu
