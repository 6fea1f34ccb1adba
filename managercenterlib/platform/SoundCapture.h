#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korvu::platform {

/// Records for as long as it lives. A device that is lost on the way leaves it silent.
class SoundCapture {
 public:
  /// Gets the sound in order, as mono, in packets of any size. It runs on a thread of the capture's
  /// own, never a driver's, so it may block. It must not destroy the capture.
  using Listener = std::function<void(std::span<const std::int16_t>)>;

  /// Asked every kCancelInterval while the capture starts; true abandons it.
  using Cancelled = std::function<bool()>;
  static constexpr std::chrono::milliseconds kCancelInterval{20};

  /// How long a sound service that does not answer can hold up a start.
  static constexpr std::chrono::seconds kStartTimeout{3};

  /// Waits for a listener call that is under way; no other follows.
  virtual ~SoundCapture() = default;
};

// The sound service converts to `rate`. Both give null when recording cannot start.

/// The default input device.
std::unique_ptr<SoundCapture> captureMicrophone(std::int32_t rate, SoundCapture::Listener listener,
                                                SoundCapture::Cancelled cancelled);

/// The first channel of what the default output device plays.
std::unique_ptr<SoundCapture> capturePlayback(std::int32_t rate, SoundCapture::Listener listener,
                                              SoundCapture::Cancelled cancelled);

}  // namespace korvu::platform
