#include <gtest/gtest.h>

#include "support/Charges.h"

namespace korvu::test {
namespace {

// From 128 KiB on, a block is charged the whole pages that the heap maps for it: its size, in 16s,
// behind a header of 64 bytes.
TEST(BulkMemory, ChargesALargeBlockThePagesThatTheHeapWouldMapForIt) {
  expectCharges(
      {
          {131'040, 131'056},
          {131'041, 135'168},
          {262'080, 262'144},
          {262'081, 266'240},
          {262'128, 266'240},
          {1'048'512, 1'048'576},
          {1'048'513, 1'052'672},
          {1'048'560, 1'052'672},
          {1'048'576, 1'052'672},
          {SIZE_MAX, SIZE_MAX},
      },
      {
          {1'048'576, 1, 1'048'512},
          {1'052'672, 1, 1'052'608},
      });
}

}  // namespace
}  // namespace korvu::test
