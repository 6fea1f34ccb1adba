#pragma once

#include <memory>
#include <span>

#include "audio/AudioRingBuffer.h"
#include "audio/FrameSink.h"
#include "audio/MZRWavSource.h"
#include "platform/SoundCapture.h"

namespace korvu {

/// The microphone as ADPCM blocks, and the base of the other capture sources.
///
/// The capture thread calls virtual functions, so the destructor of every derived class must begin
/// with stopCapture().
class ZTWaveInSource : public MZRWavSource {
 public:
  explicit ZTWaveInSource(FrameSink* sink);
  ~ZTWaveInSource() override { stopCapture(); }

  /// Ignores the path. A capture that is running goes on undisturbed.
  std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                    std::int32_t** lengthRef) override;
  std::int32_t readFrame() override;
  bool isLive() const override { return true; }

  /// 0 when sound is being captured, else -1.
  virtual std::int32_t startCapture();

  /// Takes in captured 16-bit mono sound.
  virtual std::int32_t write(const char* pcm, std::int32_t len) { return ring_.write(pcm, len); }

  /// Pushes one block to the sink, when there is one. For use in place of readFrame().
  virtual void pump() { deliverBlock(); }

 protected:
  virtual std::unique_ptr<platform::SoundCapture> openDevice(
      platform::SoundCapture::Listener listener);
  platform::SoundCapture::Cancelled whenSinkStops() const {
    return [this] { return sink_->isStopping(); };
  }
  void stopCapture() { capture_.reset(); }

  // One of these two follows each packet, on the capture thread.
  virtual void onPacketWritten();
  virtual void onPacketDropped() { ring_.clear(); }

  /// Fills `samples` from the ring, or takes nothing.
  bool takeSamples(std::span<std::int16_t> samples);
  /// False when the ring holds less than a block.
  bool deliverBlock();

  FrameSink& sink() const { return *sink_; }
  AudioRingBuffer& ring() { return ring_; }

 private:
  void onPacket(std::span<const std::int16_t> samples);

  FrameSink* const sink_;
  AudioRingBuffer ring_;  // Guards itself.
  std::unique_ptr<platform::SoundCapture> capture_;
};

}  // namespace korvu
