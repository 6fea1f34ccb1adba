#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "media/codec/FecCode.h"
#include "platform/Clock.h"
#include "platform/Event.h"

namespace korvu {

/// Sends each data symbol as it comes, and the parity packets after the last of a group. For one
/// thread at a time.
class FecEncoder {
 public:
  /// Gets one whole packet, of `size` times `count` bytes. It must not call the encoder.
  using Send = void (*)(const void* packet, std::size_t size, std::size_t count, void* user);

  /// `code` must pass its check. `rate` is in bits per second; 0 is no limit.
  FecEncoder(void* user, Send send, const FecCode& code, int rate);

  /// Returns why they are refused, or null.
  const char* setParameters(const FecCode& code, int rate);

  void add(const char* symbol);

 private:
  void startGroup();
  void sendPacket(const char* symbol);
  void pace();

  void* const user_;
  const Send send_;
  FecCode code_;
  int rate_;

  std::int64_t sequence_ = 0;
  std::vector<char> rows_;
  std::vector<char> packet_;

  std::optional<platform::Deadline> lastSend_;
  platform::Event timer_;
};

/// Null on failure. `error`, when given, is set to the reason, or to null.
std::unique_ptr<FecEncoder> createEncoder(void* user, FecEncoder::Send send, const char** error,
                                          int symbolSize, int dataCount, int parityCount,
                                          int interleave, int fieldWidth, int rate);

/// Also refuses what needs larger buffers than the encoder was created with; a refusal changes
/// nothing. A change of anything but the rate abandons the current group, and needs a new decoder.
bool encoderSetParameters(FecEncoder& encoder, const char** error, int symbolSize, int dataCount,
                          int parityCount, int interleave, int fieldWidth, int rate);

/// Sends one symbol of the encoder's symbol size. With a rate set, it sleeps to keep to it.
inline void encoderAdd(const void* symbol, FecEncoder& encoder) {
  encoder.add(static_cast<const char*>(symbol));
}

inline void freeEncoder(std::unique_ptr<FecEncoder> encoder) { encoder.reset(); }

}  // namespace korvu
