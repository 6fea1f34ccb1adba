#include "media/ZTClientFec.h"

#include <algorithm>
#include <string>

#include "core/support/Bytes.h"
#include "core/support/ZTUdpSocket.h"

namespace korvu {
namespace {

constexpr int kGroupSize = 20;
constexpr int kParityCount = 15;
constexpr int kInterleave = 40;
constexpr int kFieldWidth = 4;
constexpr int kNoRateLimit = 0;
constexpr int kPrefixBytes = sizeof(std::int32_t);
constexpr std::size_t kMaxDatagramBytes = 2048;

}  // namespace

ZTClientFec::ZTClientFec() : decoder_(createDecoder(this, sendFecSymbol)) {}

void ZTClientFec::setTarget(const char* host, int port) {
  const auto number = mediaPort(port);
  const auto address = number ? platform::resolveHost(host) : std::nullopt;
  const LockGuard guard(&lock_);
  target_.reset();
  if (address) target_ = {*address, *number};
}

void ZTClientFec::resetFecEncoder(int symbolSize) {
  const LockGuard guard(&lock_);
  packetCounter_ = 0;
  symbolSize_ = static_cast<std::uint16_t>(symbolSize);
  renewEncoder();
}

void ZTClientFec::renewEncoder() {
  symbolsInGroup_ = 0;
  encoder_ = createEncoder(this, onFecPacket, nullptr, symbolSize_, kGroupSize, kParityCount,
                           kInterleave, kFieldWidth, kNoRateLimit);
}

int ZTClientFec::feedFecEncoder(const char* data, int len) {
  const LockGuard guard(&lock_);
  const int room = std::min<int>(symbolSize_, kSymbolBytes) - kPrefixBytes;
  if (!encoder_ || !data || len < 0 || len >= room) return 0;
  std::string symbol(symbolSize_, '\0');
  storeLittleEndian(symbol.data(), len);
  std::copy_n(data, len, symbol.data() + kPrefixBytes);
  encoderAdd(symbol.data(), *encoder_);
  if (++symbolsInGroup_ == kGroupSize) renewEncoder();
  return 1;
}

void ZTClientFec::onFecPacket(const void* packet, std::size_t size, std::size_t count, void* user) {
  auto& self = *static_cast<ZTClientFec*>(user);
  std::string datagram(kPrefixBytes, '\0');
  storeLittleEndian(datagram.data(), ++self.packetCounter_);
  datagram.append(static_cast<const char*>(packet), size * count);
  if (datagram.size() <= kMaxDatagramBytes) self.sendDatagram(datagram);
}

void ZTClientFec::sendFecSymbol(void* user, std::int64_t, const void* symbol, int len) {
  if (len < kPrefixBytes) return;
  const auto payloadBytes = loadLittleEndian<std::int32_t>(symbol);
  if (payloadBytes < 0 || payloadBytes > std::min(len - kPrefixBytes, kSymbolBytes)) return;
  static_cast<ZTClientFec*>(user)->sendDatagram(
      {static_cast<const char*>(symbol) + kPrefixBytes, static_cast<std::size_t>(payloadBytes)});
}

// Never waits: a datagram that finds no room is one more loss for the code to repair.
void ZTClientFec::sendDatagram(std::string_view datagram) {
  const LockGuard guard(&lock_);
  if (!socket_) socket_ = platform::Socket::open(platform::Socket::Protocol::kUdp);
  if (socket_ && target_) socket_->sendTo(*target_, datagram, platform::Clock::now());
}

}  // namespace korvu
