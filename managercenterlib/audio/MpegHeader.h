#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvu {

/// Every MPEG sample rate divides this tick rate, so sums of frame durations are exact.
using MpegTime = std::chrono::duration<std::int64_t, std::ratio<1, 14'112'000>>;

/// What the first four bytes of a frame say: MPEG 1, 2 or 2.5, layer I, II or III.
struct MpegHeader {
  static constexpr std::size_t kSize = 4;

  /// Layer II at 160 kbit/s and 8 kHz, padded.
  static constexpr std::size_t kMaxFrameSize = 2881;

  /// What the frames of one stream have in common. The sample rate implies the MPEG version.
  struct Format {
    int layer = 0;
    int sampleRate = 0;

    bool operator==(const Format&) const = default;
  };

  /// Nothing when `bytes` does not begin with a header, or with one in free format, which does not
  /// tell the size of its frame.
  static std::optional<MpegHeader> parse(std::string_view bytes);

  Format format;
  std::size_t frameSize = 0;  ///< Counts the header.
  MpegTime duration{};
};

}  // namespace korvu
