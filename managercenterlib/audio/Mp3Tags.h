#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvu {

// Tags hold pictures and other arbitrary bytes, so they are stepped over and never searched for
// frames. Both functions return the size that a tag claims, or 0 when there is no tag.

/// Of the ID3v2 or APE tag with which `bytes` begins.
std::int64_t sizeOfLeadingTag(std::string_view bytes);

/// Of the ID3v1 or APE tag with which `bytes` ends. Looks at the last kTrailingTagProbe bytes.
std::int64_t sizeOfTrailingTag(std::string_view bytes);

inline constexpr std::size_t kTrailingTagProbe = 128;

}  // namespace korvu
