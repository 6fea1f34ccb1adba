#include "core/support/ZTTcpSocket.h"

namespace korvu {
namespace {

using platform::Io;
using platform::Socket;

// Short, because the run thread waits here, and the same host is already answering on another port.
constexpr std::chrono::seconds kConnectLimit(5);
constexpr std::chrono::milliseconds kReceiveLimit(60);

}  // namespace

int ZTTcpSocket::open(const char* host, int port) {
  const LockGuard guard(&sendLock_);
  const auto [socket, peer] = replaceLink(Socket::Protocol::kTcp, host, port);
  if (!socket || socket->connect(peer, platform::after(kConnectLimit)) != Io::kDone) {
    close();
    return -1;
  }
  socket->setOption(Socket::Option::kKeepAlive, 1);
  socket->setOption(Socket::Option::kNoDelay, 1);
  return 0;
}

int ZTTcpSocket::send(const char* data, int len) {
  const LockGuard guard(&sendLock_);
  const auto socket = link().socket;
  if (!socket || len < 0) return 0;
  const auto sent =
      socket->send({data, static_cast<std::size_t>(len)}, platform::after(kSendLimit));
  if (sent.status != Io::kDone && sent.bytes > 0) close();
  return static_cast<int>(sent.bytes);
}

int ZTTcpSocket::receive(char* buf, int size, int* outLen) {
  *outLen = 0;
  const auto socket = link().socket;
  if (!socket) return -1;
  const auto received =
      socket->receive({buf, static_cast<std::size_t>(size)}, platform::after(kReceiveLimit));
  *outLen = static_cast<int>(received.bytes);
  return received.status == Io::kFailed ? -1 : 0;
}

}  // namespace korvu
