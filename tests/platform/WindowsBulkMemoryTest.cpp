#include <gtest/gtest.h>

#include "support/Charges.h"

namespace korvu::test {
namespace {

// From 128 KiB on, a block is charged whole pages of what the heap holds for it among others: its
// size and a header of 16 bytes, in 16s.
TEST(BulkMemory, ChargesALargeBlockWholePages) {
  expectCharges(
      {
          {131'040, 131'056},
          {131'041, 131'072},
          {131'056, 131'072},
          {131'057, 135'168},
          {262'128, 262'144},
          {262'129, 266'240},
          {1'048'560, 1'048'576},
          {1'048'561, 1'052'672},
          {1'048'576, 1'052'672},
          {SIZE_MAX, SIZE_MAX},
      },
      {
          {1'048'576, 1, 1'048'560},
          {1'052'672, 1, 1'052'656},
      });
}

}  // namespace
}  // namespace korvu::test
