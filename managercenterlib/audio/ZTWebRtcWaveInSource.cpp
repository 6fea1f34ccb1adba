#include "audio/ZTWebRtcWaveInSource.h"

#include <algorithm>

namespace korvu {
namespace {

constexpr std::int32_t kPlaybackRingBytes = 100 * kAdpcmBlockPcmBytes;
constexpr std::chrono::milliseconds kWarmUp(100);

}  // namespace

ZTWebRtcWaveInSource::ZTWebRtcWaveInSource(FrameSink* sink)
    : ZTWaveInSource(sink), playback_(kPlaybackRingBytes) {}

std::int32_t ZTWebRtcWaveInSource::startCapture() {
  return canceller_.isReady() ? ZTWaveInSource::startCapture() : -1;
}

std::int32_t ZTWebRtcWaveInSource::write(const char* pcm, std::int32_t len) {
  if (len <= 0) return 0;
  if (!warmUpEnd_) warmUpEnd_ = platform::after(kWarmUp);
  const bool warm = platform::Clock::now() > *warmUpEnd_;
  if (!warm) warmUpPrinter_.print("no ace ");

  for (std::span<const char> rest(pcm, len); !rest.empty();) {
    const std::size_t count = std::min(rest.size(), sizeof microphone_ - microphoneBytes_);
    std::copy_n(rest.data(), count, reinterpret_cast<char*>(microphone_.data()) + microphoneBytes_);
    rest = rest.subspan(count);
    microphoneBytes_ = (microphoneBytes_ + count) % sizeof microphone_;
    if (microphoneBytes_ != 0) break;
    // Also while warming up, or the playback would fall out of step with the microphone.
    const EchoCanceller::Frame frame = cancelEcho();
    if (warm) ZTWaveInSource::write(reinterpret_cast<const char*>(frame.data()), sizeof frame);
  }
  return len;
}

void ZTWebRtcWaveInSource::onPacketDropped() {
  ZTWaveInSource::onPacketDropped();
  playback_.clear();
  microphoneBytes_ = 0;
}

EchoCanceller::Frame ZTWebRtcWaveInSource::cancelEcho() {
  EchoCanceller::Frame playback{};
  playback_.read(reinterpret_cast<char*>(playback.data()), sizeof playback);
  return canceller_.process(microphone_, playback);
}

}  // namespace korvu
