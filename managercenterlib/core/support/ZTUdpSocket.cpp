#include "core/support/ZTUdpSocket.h"

#include <utility>

namespace korvu {
namespace {

using platform::Io;
using platform::Socket;

// Sound that cannot leave at once is stale, so next to nothing is queued.
constexpr int kSendBufferBytes = 256;
constexpr int kReceiveBufferBytes = 32768;
constexpr std::chrono::milliseconds kReceiveLimit(10);

}  // namespace

std::optional<std::uint16_t> mediaPort(std::int64_t number) {
  if (number < 1 || number > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(number);
}

ZTUdpSocket::Link ZTUdpSocket::replaceLink(Socket::Protocol protocol, const char* host, int port) {
  close();
  const auto number = mediaPort(port);
  const auto address = host && number ? platform::resolveHost(host) : std::nullopt;
  const LockGuard guard(&lock_);
  if (address && !aborted_) link_ = {Socket::open(protocol), {*address, *number}};
  return link_;
}

ZTUdpSocket::Link ZTUdpSocket::link() const {
  const LockGuard guard(&lock_);
  return link_;
}

int ZTUdpSocket::open(const char* host, int port) {
  const LockGuard guard(&sendLock_);
  const auto socket = replaceLink(Socket::Protocol::kUdp, host, port).socket;
  if (socket && socket->bindAnyPort() &&
      socket->setOption(Socket::Option::kSendBuffer, kSendBufferBytes) &&
      socket->setOption(Socket::Option::kReceiveBuffer, kReceiveBufferBytes)) {
    return 0;
  }
  close();
  return -1;
}

int ZTUdpSocket::close() noexcept {
  {
    const LockGuard guard(&lock_);
    if (const auto socket = std::exchange(link_.socket, nullptr)) socket->interrupt();
  }
  const LockGuard lastSendHasEnded(&sendLock_);
  return 0;
}

void ZTUdpSocket::abort() noexcept {
  {
    const LockGuard guard(&lock_);
    aborted_ = true;
  }
  close();
}

int ZTUdpSocket::send(const char* data, int len) {
  const LockGuard guard(&sendLock_);
  const auto [socket, peer] = link();
  if (!socket || len < 0) return -1;
  const auto sent =
      socket->sendTo(peer, {data, static_cast<std::size_t>(len)}, platform::after(kSendLimit));
  return sent.status == Io::kDone ? static_cast<int>(sent.bytes) : -1;
}

platform::Transfer ZTUdpSocket::receiveDatagram(std::span<char> buffer, platform::Deadline deadline,
                                                std::uint16_t& senderPort) {
  const auto [socket, peer] = link();
  if (!socket) return {Io::kInterrupted};
  do {
    platform::Endpoint sender;
    const platform::Transfer received = socket->receiveFrom(sender, buffer, deadline);
    senderPort = sender.port;
    if (received.status != Io::kDone || sender.address == peer.address) return received;
  } while (platform::Clock::now() < deadline);
  return {Io::kTimedOut};
}

int ZTUdpSocket::receive(char* buf, int size, int* outLen) {
  std::uint16_t senderPort = 0;
  const auto received = receiveDatagram({buf, static_cast<std::size_t>(size)},
                                        platform::after(kReceiveLimit), senderPort);
  if (received.status == Io::kDone) *outLen = static_cast<int>(received.bytes);
  return received.error;
}

}  // namespace korvu
