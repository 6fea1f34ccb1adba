#pragma once

#include <optional>

#include "audio/EchoCanceller.h"
#include "audio/ZTWaveInSource.h"
#include "core/support/Diagnostic.h"
#include "platform/Clock.h"

namespace korvu {

/// The microphone at 16000 Hz, without the echo of what the loudspeaker plays. The first 100 ms of
/// its sound are dropped.
class ZTWebRtcWaveInSource : public ZTWaveInSource {
 public:
  explicit ZTWebRtcWaveInSource(FrameSink* sink);
  ~ZTWebRtcWaveInSource() override { stopCapture(); }

  /// Hands over 16-bit mono sound as it goes to the loudspeaker; from any thread. Without it, the
  /// loudspeaker counts as silent.
  void writePlayback(const char* pcm, std::int32_t len) { playback_.write(pcm, len); }

  std::int32_t startCapture() override;
  std::int32_t write(const char* pcm, std::int32_t len) override;

 protected:
  void onPacketDropped() override;

 private:
  EchoCanceller::Frame cancelEcho();

  AudioRingBuffer playback_;  // Guards itself.

  // The rest is the capture thread's.
  EchoCanceller canceller_;
  EchoCanceller::Frame microphone_{};
  std::size_t microphoneBytes_ = 0;  // How much of microphone_ is filled.
  std::optional<platform::Deadline> warmUpEnd_;
  ThrottledPrinter warmUpPrinter_;
};

}  // namespace korvu
