#include <gtest/gtest.h>

#include <vector>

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
    // The heap holds 64 bytes for a block of 48.
    void* const block = held == 0 ? nullptr : memory.allocate(48);
    ASSERT_EQ(memory.held(), held);
    memory.limitTo(limit);
    EXPECT_EQ(memory.left(), left) << held << " " << limit;
    EXPECT_EQ(memory.isOverspent(), overspent) << held << " " << limit;
    if (block) memory.deallocate(block, 48);
  }
}

// A small block is charged what the heap holds for it, its header and rounding included, so a
// budget is spent by many tiny blocks as it would be by few large ones.
TEST(BudgetedResource, ChargesASmallBlockWhatTheHeapHoldsForIt) {
  const struct {
    std::size_t bytes;
    std::size_t charged;
  } cases[] = {{1, 32}, {4, 32}, {16, 32}, {17, 48}, {40, 64}, {48, 64}, {49, 80}, {6'656, 6'672}};
  for (const auto& [bytes, charged] : cases) {
    BudgetedResource memory;
    void* const block = memory.allocate(bytes);
    EXPECT_EQ(memory.held(), charged) << bytes;
    memory.deallocate(block, bytes);
    EXPECT_EQ(memory.held(), 0u) << bytes;
  }

  // A mebibyte takes 32,768 blocks of 4 bytes, not 262,144.
  BudgetedResource memory(std::size_t{1} << 20);
  std::vector<void*> blocks;
  try {
    for (;;) blocks.push_back(memory.allocate(4));
  } catch (const OverBudget&) {
  }
  EXPECT_EQ(blocks.size(), 32'768u);
  for (void* block : blocks) memory.deallocate(block, 4);
}

// The most entries that one block may hold within what is left, whose header and pages take some
// of it: exact, not a few short.
TEST(BudgetedResource, FindsTheMostEntriesThatOneBlockMayHold) {
  const struct {
    std::size_t left;
    std::size_t size;
    std::size_t room;
  } cases[] = {
      {0, 4, 0}, {31, 4, 0}, {32, 4, 4}, {48, 4, 8}, {1000, 408, 2}, {626'688, 408, 1'535},
  };
  for (const auto& [left, size, room] : cases)
    EXPECT_EQ(BudgetedResource(left).roomFor(size), room) << left << " " << size;
}

}  // namespace
}  // namespace korvu::test
