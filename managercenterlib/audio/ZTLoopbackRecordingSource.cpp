#include "audio/ZTLoopbackRecordingSource.h"

namespace korvu {
namespace {

// What the start request announces to the server for this stream.
constexpr std::int32_t kStreamRate = 48000;
constexpr std::int32_t kNoFrameDurationUs = 1'000'000;
constexpr std::size_t kDrainSamples = 1600;

}  // namespace

std::int32_t ZTLoopbackRecordingSource::readFrame() {
  setNoFrame();
  return kNoFrameDurationUs;
}

void ZTLoopbackRecordingSource::pump() {
  while (deliverBlock()) {
  }
}

void ZTLoopbackRecordingSource::drainRing() {
  std::array<std::int16_t, kDrainSamples> discarded;
  takeSamples(discarded);
}

std::unique_ptr<platform::SoundCapture> ZTLoopbackRecordingSource::openDevice(
    platform::SoundCapture::Listener listener) {
  return platform::capturePlayback(kStreamRate, std::move(listener), whenSinkStops());
}

}  // namespace korvu
