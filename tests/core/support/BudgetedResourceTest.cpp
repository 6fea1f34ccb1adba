#include <gtest/gtest.h>

#include "core/support/BudgetedResource.h"

namespace korvu::test {
namespace {

// A limit counts what is held already: only holding more than the limit overspends it, and a limit
// of what is held leaves nothing more to take.
TEST(BudgetedResource, IsOverspentByALimitOnlyWhenItHoldsMore) {
  const struct {
    std::size_t held;
    std::size_t limit;
    std::size_t left;
    bool overspent;
  } cases[] = {
      {0, 0, 0, false},
      {64, 64, 0, false},
      {64, 100, 36, false},
      {64, 63, 0, true},
  };
  for (const auto& [held, limit, left, overspent] : cases) {
    BudgetedResource memory;
    void* const block = held == 0 ? nullptr : memory.allocate(held);
    memory.limitTo(limit);
    EXPECT_EQ(memory.left(), left) << held << " " << limit;
    EXPECT_EQ(memory.isOverspent(), overspent) << held << " " << limit;
    if (block) memory.deallocate(block, held);
  }
}

}  // namespace
}  // namespace korvu::test
