/*
 * Fills result vectors of chosen sizes through resampleLinear and compares them.
 */
#include "audio/Resampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korvu {
namespace {

using Samples = std::vector<std::int16_t>;

// The results step by (source - 2) / (result - 2), then end on the last sample: four to six steps
// by 2 / 4 = 0.5, and halfway from 100 to -101, -0.5, rounds down to -1.
TEST(Resampler, InterpolatesAndEndsOnTheLastSample) {
  const struct {
    Samples source, result;
  } cases[] = {
      {{0, 100, -101, 7}, {0, 50, 100, -1, -101, 7}},
      {{-32768, 32767, 5}, {-32768, -1, 32767, 5}},
      {{1, 2, 3, 4, 5, 6}, {1, 3, 5, 6}},
      {{1, 2, 3}, {1, 3}},
      {{1, 2, 3}, {3}},
      {{1, 2, 3}, {}},
      {{1, 2}, {1, 1, 2}},
      {{9}, {9, 9, 9}},
      {{}, {0, 0, 0}},
  };
  for (const auto& [source, expected] : cases) {
    Samples result(expected.size(), 77);
    resampleLinear(source, result);
    EXPECT_EQ(result, expected);
  }
}

TEST(Resampler, PositionsDoNotOverflowOnLongInput) {
  Samples source(200'002);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::int16_t>(i / 10);
  Samples result(100'002);
  resampleLinear(source, result);
  EXPECT_TRUE(std::ranges::is_sorted(result));
  // 90,000 * 200,000 / 100,000 is 180,000, but the product, 18 billion, exceeds 32 bits.
  EXPECT_EQ(result[90'000], 18'000);
}

}  // namespace
}  // namespace korvu
