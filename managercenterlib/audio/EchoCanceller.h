#pragma once

#include <array>
#include <cstdint>
#include <memory>

namespace korvu {

/// WebRTC's acoustic echo canceller, for mono sound at 16000 Hz.
class EchoCanceller {
 public:
  using Frame = std::array<std::int16_t, 160>;

  EchoCanceller();

  /// False when it could not be set up. It must not be used then.
  bool isReady() const { return instance_ != nullptr; }

  /// Takes the echo of the playback out of the microphone's frame of the same moment.
  Frame process(const Frame& microphone, const Frame& playback);

 private:
  std::unique_ptr<void, void (*)(void*)> instance_;
};

}  // namespace korvu
