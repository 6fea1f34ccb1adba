#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>

#include "core/support/BudgetedResource.h"
#include "platform/BulkMemory.h"

namespace korvu::test {

struct Charge {
  std::size_t bytes;
  std::size_t charged;
};

struct Room {
  std::size_t left;
  std::size_t size;
  std::size_t room;
};

/// Each block is charged its figure, no block less than a smaller one, and the most entries that
/// fit within what is left are found whole.
inline void expectCharges(std::initializer_list<Charge> charges,
                          std::initializer_list<Room> rooms) {
  for (const auto& [bytes, charged] : charges) {
    EXPECT_EQ(platform::bulkBytes(bytes), charged) << bytes;
    for (std::size_t smaller = bytes > 64 ? bytes - 64 : 0; smaller < bytes; ++smaller)
      EXPECT_LE(platform::bulkBytes(smaller), charged) << smaller << " beside " << bytes;
  }
  for (const auto& [left, size, room] : rooms)
    EXPECT_EQ(BudgetedResource(left).roomFor(size), room) << left << " " << size;
}

}  // namespace korvu::test
