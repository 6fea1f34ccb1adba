#include "audio/Resampler.h"

#include <algorithm>

namespace korvu {
namespace {

// Positions are in fixed point.
constexpr int kFractionBits = 16;
constexpr std::int64_t kOne = 1 << kFractionBits;

}  // namespace

void resampleLinear(std::span<const std::int16_t> source, std::span<std::int16_t> destination) {
  const std::int64_t from = std::ssize(source);
  const std::int64_t to = std::ssize(destination);
  if (from < 2 || to < 2) {
    std::ranges::fill(destination, source.empty() ? std::int16_t{0} : source.back());
    return;
  }
  const std::int64_t step = to > 2 ? (from - 2) * kOne / (to - 2) : 0;
  for (std::int64_t i = 0; i < to - 1; ++i) {
    const std::int64_t index = i * step / kOne;
    const std::int64_t fraction = i * step % kOne;
    destination[i] = static_cast<std::int16_t>(
        (source[index] * (kOne - fraction) + source[index + 1] * fraction) >> kFractionBits);
  }
  destination.back() = source.back();
}

}  // namespace korvu
