#include "audio/Pacer.h"

#include <gtest/gtest.h>

#include "support/TestClock.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;

TEST(Pacer, MakesUpForLostTimeUntilRestarted) {
  constexpr auto kFrame = 26'122us;
  test::FrozenClock clock;
  Pacer pacer;
  const struct {
    std::chrono::microseconds slept, delay;
  } turns[] = {{5s, kFrame},         {kFrame, kFrame}, {kFrame + 300us, kFrame - 300us},
               {kFrame + 40ms, 1ms}, {1ms, 10'944us},  {10'944us, kFrame}};
  for (const auto& [slept, delay] : turns) {
    clock.advance(slept);
    EXPECT_EQ(pacer.paceDelay(kFrame).count(), delay.count());
  }

  clock.advance(1h);
  pacer.restart();
  EXPECT_EQ(pacer.paceDelay(kFrame), kFrame);
}

}  // namespace
}  // namespace korvu
