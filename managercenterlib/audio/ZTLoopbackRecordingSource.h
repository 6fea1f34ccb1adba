#pragma once

#include "audio/Pacer.h"
#include "audio/ZTWaveInSource.h"

namespace korvu {

/// What the computer itself plays, as ADPCM blocks at 48000 Hz whatever setSampleRate() says. The
/// capture thread pushes them to the sink; readFrame() never has any.
class ZTLoopbackRecordingSource : public ZTWaveInSource {
 public:
  using ZTWaveInSource::ZTWaveInSource;
  ~ZTLoopbackRecordingSource() override { stopCapture(); }

  std::int32_t readFrame() override;

  /// Pushes every whole block to the sink.
  void pump() override;

  /// Discards the oldest 3200 bytes, when there are that many.
  void drainRing();

  platform::Clock::duration paceDelay(platform::Clock::duration frameDuration) {
    return pacer_.paceDelay(frameDuration);
  }

 protected:
  std::unique_ptr<platform::SoundCapture> openDevice(
      platform::SoundCapture::Listener listener) override;
  void onPacketWritten() override { pump(); }

 private:
  Pacer pacer_;
};

}  // namespace korvu
