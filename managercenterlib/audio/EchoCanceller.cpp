#include "audio/EchoCanceller.h"

#include <algorithm>
#include <cmath>

// Version 0.3 of the library exports these, but installs no header for them. Samples are floats in
// the range of 16-bit integers.
extern "C" {
struct AecConfig {
  std::int16_t nonLinearMode;
  std::int16_t skewMode;
  std::int16_t metricsMode;
  int delayLogging;
};
void* WebRtcAec_Create();
void WebRtcAec_Free(void* instance);
std::int32_t WebRtcAec_Init(void* instance, std::int32_t rate, std::int32_t soundCardRate);
int WebRtcAec_set_config(void* instance, AecConfig config);
std::int32_t WebRtcAec_BufferFarend(void* instance, const float* farEnd, std::size_t samples);
std::int32_t WebRtcAec_Process(void* instance, const float* const* nearEnd, std::size_t bands,
                               float* const* output, std::size_t samples, std::int16_t delayMs,
                               std::int32_t skew);
}

namespace korvu {
namespace {

constexpr std::int32_t kRate = 16000;
constexpr AecConfig kMildestSuppression{};
constexpr std::size_t kBands = 1;
constexpr std::int16_t kSoundCardDelayMs = 40;
constexpr std::int32_t kNoSkew = 0;

using FloatFrame = std::array<float, std::tuple_size_v<EchoCanceller::Frame>>;

FloatFrame toFloats(const EchoCanceller::Frame& frame) {
  FloatFrame floats;
  std::ranges::copy(frame, floats.begin());
  return floats;
}

}  // namespace

EchoCanceller::EchoCanceller() : instance_(WebRtcAec_Create(), WebRtcAec_Free) {
  if (instance_ && (WebRtcAec_Init(instance_.get(), kRate, kRate) != 0 ||
                    WebRtcAec_set_config(instance_.get(), kMildestSuppression) != 0)) {
    instance_.reset();
  }
}

EchoCanceller::Frame EchoCanceller::process(const Frame& microphone, const Frame& playback) {
  const FloatFrame farEnd = toFloats(playback);
  const FloatFrame nearEnd = toFloats(microphone);
  FloatFrame output;
  const float* const nearBands[kBands] = {nearEnd.data()};
  float* const outputBands[kBands] = {output.data()};
  if (WebRtcAec_BufferFarend(instance_.get(), farEnd.data(), farEnd.size()) != 0 ||
      WebRtcAec_Process(instance_.get(), nearBands, kBands, outputBands, output.size(),
                        kSoundCardDelayMs, kNoSkew) != 0) {
    return microphone;  // An echo is better than a hole.
  }
  Frame result;
  std::ranges::transform(output, result.begin(), [](float sample) {
    return static_cast<std::int16_t>(std::clamp<long>(std::lround(sample), INT16_MIN, INT16_MAX));
  });
  return result;
}

}  // namespace korvu
