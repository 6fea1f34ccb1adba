#include "media/codec/ImaAdpcm.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::int32_t kMaxStepIndex = 88;
constexpr std::array<std::int16_t, kMaxStepIndex + 1> kSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<std::int8_t, 8> kIndexChanges = {-1, -1, -1, -1, 2, 4, 6, 8};

// The bits of a code.
constexpr std::int32_t kSign = 8;
constexpr std::int32_t kWholeStep = 4;
constexpr std::int32_t kHalfStep = 2;
constexpr std::int32_t kQuarterStep = 1;
constexpr std::int32_t kMagnitude = kWholeStep | kHalfStep | kQuarterStep;
constexpr int kCodeBits = 4;

// The same in both directions: the predictor never reaches -32768.
constexpr std::int32_t kPeak = 32767;

constexpr int kStepIndexOffset = 2;
constexpr int kReservedOffset = 3;
constexpr int kCodesOffset = 4;

}  // namespace

std::int32_t imaAdpcmEncodeSample(std::int16_t sample, ImaAdpcmState* state) {
  std::int32_t code = sample < state->predictor ? kSign : 0;
  std::int32_t rest = std::abs(sample - state->predictor);
  std::int32_t step = kSteps[state->stepIndex];
  for (std::int32_t bit = kWholeStep; bit != 0; bit >>= 1, step >>= 1) {
    if (rest >= step) {
      code |= bit;
      rest -= step;
    }
  }
  // The encoder predicts from what a decoder will have, so that errors do not add up.
  imaAdpcmDecodeSample(code, state);
  return code;
}

std::int16_t imaAdpcmDecodeSample(std::int32_t code, ImaAdpcmState* state) {
  const std::int32_t step = kSteps[state->stepIndex];
  std::int32_t change = step >> 3;
  if (code & kWholeStep) change += step;
  if (code & kHalfStep) change += step >> 1;
  if (code & kQuarterStep) change += step >> 2;
  if (code & kSign) change = -change;

  state->predictor =
      static_cast<std::int16_t>(std::clamp(state->predictor + change, -kPeak, kPeak));
  state->stepIndex =
      std::clamp(state->stepIndex + kIndexChanges[code & kMagnitude], 0, kMaxStepIndex);
  return state->predictor;
}

std::int32_t imaAdpcmEncodeBlock(const std::int16_t* pcm, std::uint8_t* block,
                                 ImaAdpcmState* state) {
  state->predictor = *pcm++;
  storeLittleEndian(block, state->predictor);
  block[kStepIndexOffset] = static_cast<std::uint8_t>(state->stepIndex);
  block[kReservedOffset] = 0;
  for (int i = kCodesOffset; i < kAdpcmBlockBytes; ++i) {
    const std::int32_t low = imaAdpcmEncodeSample(*pcm++, state);
    const std::int32_t high = imaAdpcmEncodeSample(*pcm++, state);
    block[i] = static_cast<std::uint8_t>(low | high << kCodeBits);
  }
  return kAdpcmBlockSamples;
}

std::int32_t imaAdpcmDecodeBlock(const std::uint8_t* block, std::int16_t* pcm) {
  ImaAdpcmState state{loadLittleEndian<std::int16_t>(block),
                      std::min<std::int32_t>(block[kStepIndexOffset], kMaxStepIndex)};
  *pcm++ = state.predictor;
  for (int i = kCodesOffset; i < kAdpcmBlockBytes; ++i) {
    *pcm++ = imaAdpcmDecodeSample(block[i], &state);
    *pcm++ = imaAdpcmDecodeSample(block[i] >> kCodeBits, &state);
  }
  return kAdpcmBlockSamples;
}

}  // namespace korvu
