#pragma once

#include <memory>
#include <optional>

#include "core/support/RecursiveLock.h"
#include "media/codec/FecDecoder.h"
#include "media/codec/FecEncoder.h"
#include "platform/Socket.h"

namespace korvu {

/// The client task manager's two ends of forward error correction. They stand ready, but no stream
/// feeds them. Any thread may call it.
class ZTClientFec {
 public:
  /// A 32-bit length and up to 1115 bytes of payload.
  static constexpr int kSymbolBytes = 1120;

  ZTClientFec();

  /// No target for a name that does not resolve, or a number that is no port.
  void setTarget(const char* host, int port);
  void resetFecEncoder(int symbolSize);

  /// 1 when the payload was sent; 0 when it does not fit a symbol, or there is no encoder.
  int feedFecEncoder(const char* data, int len);

  /// The decoder's delivery: sends a symbol's payload on to the target. `user` is this object.
  static void sendFecSymbol(void* user, std::int64_t offset, const void* symbol, int len);

 private:
  static void onFecPacket(const void* packet, std::size_t size, std::size_t count, void* user);
  void renewEncoder();
  void sendDatagram(std::string_view datagram);

  RecursiveLock lock_;
  // Guarded by lock_.
  std::optional<platform::Endpoint> target_;
  std::shared_ptr<platform::Socket> socket_;  // Opened for the first datagram.
  std::unique_ptr<FecEncoder> encoder_;
  std::unique_ptr<FecDecoder> decoder_;
  std::uint16_t symbolSize_ = 0;
  std::uint32_t packetCounter_ = 0;
  int symbolsInGroup_ = 0;
};

}  // namespace korvu
