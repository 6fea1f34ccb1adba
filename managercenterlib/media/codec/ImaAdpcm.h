#pragma once

#include <cstdint>

namespace korvu {

// IMA ADPCM in the mono blocks of the WAVE format. A block starts with its first sample and the
// step index, so it decodes without the blocks before it.

inline constexpr std::int32_t kAdpcmBlockBytes = 256;
inline constexpr std::int32_t kAdpcmBlockSamples = 505;
inline constexpr std::int32_t kAdpcmBlockPcmBytes = kAdpcmBlockSamples * sizeof(std::int16_t);

/// An encoder keeps one for the life of its stream.
struct ImaAdpcmState {
  std::int16_t predictor = 0;  ///< The last reconstructed sample.
  std::int32_t stepIndex = 0;  ///< 0 to 88.
};

/// Returns the sample's 4-bit code.
std::int32_t imaAdpcmEncodeSample(std::int16_t sample, ImaAdpcmState* state);

/// Looks at the low 4 bits of `code` only.
std::int16_t imaAdpcmDecodeSample(std::int32_t code, ImaAdpcmState* state);

/// Both convert between kAdpcmBlockSamples samples and kAdpcmBlockBytes bytes, and return the
/// number of samples. Any bytes are a valid block.
std::int32_t imaAdpcmEncodeBlock(const std::int16_t* pcm, std::uint8_t* block,
                                 ImaAdpcmState* state);
std::int32_t imaAdpcmDecodeBlock(const std::uint8_t* block, std::int16_t* pcm);

}  // namespace korvu
