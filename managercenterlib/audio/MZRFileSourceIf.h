#pragma once

#include <cstdint>

namespace korvu {

/// Where a playback session's frames come from: a file or captured sound.
///
/// The source owns its frame buffer. open() hands out the addresses of its buffer pointer and its
/// length field, through which the caller sees each frame even after the buffer has grown. The
/// first `headroom` bytes of the buffer are the caller's; the length counts them too. A frame stays
/// valid until the next readFrame() or open().
///
/// One thread at a time may call a source.
class MZRFileSourceIf {
 public:
  static constexpr std::int32_t kEndOfSource = -1;

  virtual ~MZRFileSourceIf() = default;

  /// 0, or -1 when there is nothing to read from. May be called again for another file.
  virtual std::int32_t open(const char* path, std::int32_t headroom, char*** bufferRef,
                            std::int32_t** lengthRef) = 0;

  /// Produces the next frame and returns its duration in microseconds, or kEndOfSource.
  virtual std::int32_t readFrame() = 0;

  virtual bool seek(std::int32_t seconds) = 0;
  virtual bool close() = 0;

  virtual std::int32_t getSampleRate() { return sampleRate_; }
  virtual void setSampleRate(std::int32_t rate) { sampleRate_ = rate; }

  /// The source's total audio bytes, where that is known.
  virtual std::int32_t getDataSize() { return 0; }

  /// Whether a sound device sets the pace. A live source is read as fast as it has frames. It gives
  /// a frame of length 0 only when it has nothing more, and then tells its sink when it has.
  virtual bool isLive() const { return false; }

 private:
  std::int32_t sampleRate_ = 0;
};

}  // namespace korvu
