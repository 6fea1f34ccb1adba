#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "core/support/BudgetedResource.h"
#include "support/Charges.h"
#include "support/posix/PeakMemory.h"

namespace korvu::test {
namespace {

// A block that the heap may map by itself, from 128 KiB on, is charged the chunk of its size and 8
// bytes, in 16s, and 8 bytes before it, in whole pages; so is one mapped here, from 1 MiB on. The
// figures are for pages of 4 KiB.
TEST(BulkMemory, ChargesABlockThePagesThatTheHeapWouldMapForIt) {
  ASSERT_EQ(sysconf(_SC_PAGESIZE), 4096);
  expectCharges(
      {
          {131'040, 131'056},
          {131'041, 131'072},
          {131'056, 135'168},
          {262'120, 262'144},
          {262'121, 266'240},
          {262'128, 266'240},
          {262'129, 266'240},
          {1'048'552, 1'048'576},
          {1'048'553, 1'052'672},
          {1'048'560, 1'052'672},
          {1'048'575, 1'052'672},
          {1'048'576, 1'052'672},
          {1'048'577, 1'052'672},
          {1'052'648, 1'052'672},
          {1'052'649, 1'056'768},
          {SIZE_MAX, SIZE_MAX},
      },
      {
          {1'048'576, 1, 1'048'552},
          {1'052'672, 1, 1'052'648},
      });
}

// Large blocks, each filled by the system as if written, until a budget is spent: they hold no
// more than the budget, and they may fill it but for a page of each. The system fills them, so
// that a sanitizer's record of what is written adds nothing.
TEST(BulkMemory, ABudgetHoldsNoMoreThanItIsCharged) {
  constexpr std::size_t kBudget = std::size_t{64} << 20;
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  for (const std::size_t bytes : {(std::size_t{1} << 20) + 4, (std::size_t{2} << 20) + 4,
                                  (std::size_t{5} << 20) + 4, std::size_t{7'200'000}}) {
    SCOPED_TRACE(bytes);
    BudgetedResource memory(kBudget);
    std::vector<void*> blocks;
    blocks.reserve(kBudget / bytes + 1);
    peakSinceLast();
    const long before = peakSinceLast();
    try {
      for (;;) {
        blocks.push_back(memory.allocate(bytes));
        ASSERT_EQ(madvise(blocks.back(), bytes, MADV_POPULATE_WRITE), 0);
      }
    } catch (const OverBudget&) {
    }
    // What else the process takes meanwhile is far less than a mebibyte.
    EXPECT_LE(peakSinceLast() - before, static_cast<long>((kBudget + (1 << 20)) >> 10));
    EXPECT_GE(blocks.size() * (bytes + page), kBudget - bytes);
    for (void* block : blocks) memory.deallocate(block, bytes);
    EXPECT_EQ(memory.held(), 0u);
  }
}

}  // namespace
}  // namespace korvu::test
