/*
 * Gives a test blocking sockets on the loopback address, each owning one system handle from
 * creation to destruction. `listen` and `udp` bind to a port the system picks, which `port` then
 * reads back, so parallel tests don't compete for numbers. `connect` and `accept` yield the two
 * ends of a stream. Setup steps throw through `require`, while `accept`, `send` and `receive`
 * report failure by their result.
 */
#include "support/TestSocket.h"

#include <stdexcept>

// Only for its inline spellings of the system's socket calls.
#include "NativeSocket.h"
#include "support/Environment.h"

namespace korvu::test {
namespace {

namespace native = platform::native;

native::Address addressOf(int port) {
  return native::Address(
      platform::Endpoint{TestSocket::kLoopback, static_cast<std::uint16_t>(port)});
}

native::Handle nativeOf(std::intptr_t handle) { return static_cast<native::Handle>(handle); }

// Call this straight after the system call it judges: the error code is read here, and another
// call in between could replace it.
void require(bool succeeded) {
  if (!succeeded) throw std::runtime_error("socket error " + std::to_string(native::lastError()));
}

native::Handle newSocket(int type) {
  // On Windows no socket can be made before the socket library has been started, so this comes
  // first.
  startSockets();
  return ::socket(AF_INET, type, 0);
}

native::Handle boundSocket(int type) {
  const native::Handle handle = newSocket(type);
  // Port 0 asks the system for a free port. The socket has its number as soon as `bind` returns.
  native::Address anyPort = addressOf(0);
  require(::bind(handle, anyPort.get(), anyPort.size) == 0);
  return handle;
}

// What a test sends in pieces should arrive in pieces.
std::unique_ptr<TestSocket> withoutDelay(native::Handle handle) {
  const int on = 1;
  setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
  return std::make_unique<TestSocket>(handle);
}

}  // namespace

std::unique_ptr<TestSocket> TestSocket::listen(int backlog) {
  const native::Handle handle = boundSocket(SOCK_STREAM);
  require(::listen(handle, backlog) == 0);
  return std::make_unique<TestSocket>(handle);
}

std::unique_ptr<TestSocket> TestSocket::connect(int port) {
  const native::Handle handle = newSocket(SOCK_STREAM);
  native::Address peer = addressOf(port);
  // Returns once the system has queued the connection at the listener, so one thread can connect
  // first and accept afterwards.
  require(::connect(handle, peer.get(), peer.size) == 0);
  return withoutDelay(handle);
}

std::unique_ptr<TestSocket> TestSocket::udp() {
  const native::Handle handle = boundSocket(SOCK_DGRAM);
  const int room = 4 << 20;  // So that a slow test loses nothing.
  setsockopt(handle, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&room), sizeof room);
  return std::make_unique<TestSocket>(handle);
}

TestSocket::~TestSocket() { native::closeSocket(nativeOf(handle_)); }

int TestSocket::port() const {
  // `size` goes in as the room for the address and comes back as its length, hence the non-const
  // local.
  native::Address own;
  require(getsockname(nativeOf(handle_), own.get(), &own.size) == 0);
  return own.endpoint().port;
}

std::unique_ptr<TestSocket> TestSocket::accept() const {
  native::Handle handle = native::kNoSocket;
  do {
    handle = ::accept(nativeOf(handle_), nullptr, nullptr);
  } while (handle == native::kNoSocket && native::mustWait(native::lastError()));  // A signal.
  // Options are set per connection here, as in `connect`. Null lets an accepting thread end
  // without an exception.
  return handle == native::kNoSocket ? nullptr : withoutDelay(handle);
}

bool TestSocket::send(std::string_view bytes) const {
  while (!bytes.empty()) {
    const auto sent = ::send(nativeOf(handle_), bytes.data(),
                             static_cast<native::Size>(bytes.size()), native::kSendFlags);
    if (sent < 0 && native::mustWait(native::lastError())) continue;
    if (sent <= 0) return false;
    // The system may take only part: if it takes 3 of 10 bytes, the next turn offers the other 7.
    bytes.remove_prefix(sent);
  }
  return true;
}

void TestSocket::sendTo(int port, std::string_view datagram) const {
  native::Address peer = addressOf(port);
  ::sendto(nativeOf(handle_), datagram.data(), static_cast<native::Size>(datagram.size()), 0,
           peer.get(), peer.size);
}

std::string_view TestSocket::receive(std::span<char> buffer, int* senderPort) const {
  native::Address sender;
  const auto count =
      ::recvfrom(nativeOf(handle_), buffer.data(), static_cast<native::Size>(buffer.size()), 0,
                 sender.get(), &sender.size);
  if (senderPort) *senderPort = sender.endpoint().port;
  // A failed call gives a negative count and so an empty view, just like the end of the stream or
  // an empty datagram.
  return {buffer.data(), count > 0 ? static_cast<std::size_t>(count) : 0};
}

void TestSocket::finishSending() const {
  constexpr int kSendingSide = 1;  // On both platforms, under different names.
  ::shutdown(nativeOf(handle_), kSendingSide);
}

void TestSocket::shutdown() const { ::shutdown(nativeOf(handle_), native::kShutdownBoth); }

}  // namespace korvu::test
