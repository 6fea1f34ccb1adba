#pragma once

#include <cstdint>
#include <span>

namespace korvu {

/// Stretches `source` over `destination` by linear interpolation. Both end on the same sample; an
/// empty source gives silence.
void resampleLinear(std::span<const std::int16_t> source, std::span<std::int16_t> destination);

}  // namespace korvu
