#pragma once

#include <array>
#include <atomic>

#include "audio/ZTLoopbackRecordingSource.h"
#include "core/support/Diagnostic.h"

struct lame_global_struct;

namespace korvu {

/// What the computer itself plays, as mono MP3 at 44100 Hz and 192 kbit/s. The capture thread
/// encodes each packet as it comes and pushes what the encoder gives to the sink, so that the
/// stream wakes no other thread; readFrame() never has a frame. Frames are the encoder's output
/// as it comes, and need not begin where an MPEG frame does.
class ZTMp3LoopbackRecordingSource : public ZTLoopbackRecordingSource {
 public:
  explicit ZTMp3LoopbackRecordingSource(FrameSink* sink) : ZTLoopbackRecordingSource(sink) {}
  ~ZTMp3LoopbackRecordingSource() override { stopCapture(); }

  std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                    std::int32_t** lengthRef) override;
  /// Says when nothing has come for a while.
  std::int32_t readFrame() override;
  std::int32_t startCapture() override;

  /// Encodes every whole chunk in the ring and pushes each frame that the encoder gives. Only the
  /// capture thread calls it while capture runs, which keeps the stream in order.
  void pump() override;

 protected:
  std::unique_ptr<platform::SoundCapture> openDevice(
      platform::SoundCapture::Listener listener) override;

 private:
  struct EncoderCloser {
    void operator()(lame_global_struct* encoder) const;
  };
  using Encoder = std::unique_ptr<lame_global_struct, EncoderCloser>;

  static Encoder createEncoder();

  // The encoder's output is the same however the sound is cut, but each call that gives bytes is
  // one datagram: the chunk keeps the datagrams that a receiver sees.
  static constexpr int kChunkSamples = 480;
  // LAME asks for 7200 bytes, and 1.25 for each sample.
  static constexpr std::size_t kOutputBytes = 7200 + 2 * kChunkSamples;

  Encoder encoder_;                                 // Made before capture starts.
  std::array<unsigned char, kOutputBytes> output_;  // The encoding thread's.
  std::atomic<platform::Deadline> starvedFrom_{};
  ThrottledPrinter emptyRingPrinter_;
};

}  // namespace korvu
