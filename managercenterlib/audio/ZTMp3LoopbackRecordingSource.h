#pragma once

#include "audio/ZTLoopbackRecordingSource.h"
#include "core/support/Diagnostic.h"

struct lame_global_struct;

namespace korvu {

/// What the computer itself plays, as mono MP3 at 44100 Hz and 192 kbit/s. Only readFrame()
/// encodes, which keeps the stream in order. Its frames are the encoder's output as it comes, and
/// need not begin where an MPEG frame does.
class ZTMp3LoopbackRecordingSource : public ZTLoopbackRecordingSource {
 public:
  explicit ZTMp3LoopbackRecordingSource(FrameSink* sink);
  ~ZTMp3LoopbackRecordingSource() override { stopCapture(); }

  std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                    std::int32_t** lengthRef) override;
  std::int32_t readFrame() override;
  std::int32_t startCapture() override;

  /// Tells the sink when there is sound to encode.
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

  Encoder encoder_;
  platform::Deadline starvedFrom_;
  ThrottledPrinter emptyRingPrinter_;
};

}  // namespace korvu
