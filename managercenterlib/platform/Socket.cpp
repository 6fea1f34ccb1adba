#include "platform/Socket.h"

#include <algorithm>
#include <type_traits>

// The posix/ or the windows/ version, by the include path.
#include "NativeSocket.h"

namespace korvu::platform {
namespace {

// Windows counts bytes in an int, and queues one call's bytes whole however little room is left,
// which would hide a peer that has stopped reading.
constexpr std::size_t kMaxBytesPerCall = 64 * 1024;

native::Size callSize(std::size_t bytes) {
  return static_cast<native::Size>(std::min(bytes, kMaxBytesPerCall));
}

}  // namespace

std::optional<std::uint32_t> resolveHost(const std::string& host) {
  if (host.empty()) return std::nullopt;  // Windows would answer with the machine's own address.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return std::nullopt;
  const std::uint32_t address = native::Address(*found->ai_addr).endpoint().address;
  freeaddrinfo(found);
  return address;
}

std::optional<std::string> hostNameOf(std::uint32_t address) {
  native::Address peer(Endpoint{address, 0});
  char name[NI_MAXHOST];
  if (getnameinfo(peer.get(), peer.size, name, sizeof name, nullptr, 0, NI_NAMEREQD) != 0) {
    return std::nullopt;
  }
  return name;
}

std::string addressText(std::uint32_t address) {
  std::string text = std::to_string(address >> 24);
  for (const int shift : {16, 8, 0}) text += '.' + std::to_string((address >> shift) & 0xff);
  return text;
}

struct Socket::Native {
  ~Native() {
    if (socket != native::kNoSocket) native::closeSocket(socket);
    if (waker != native::kNoSocket) native::closeSocket(waker);
    if (networking) stopNetworking();
  }

  // The last stop closes every socket on Windows, and their numbers are then given out again.
  const bool networking = startNetworking();
  native::Handle socket = native::kNoSocket;
  native::Handle waker = native::kNoSocket;
};

std::shared_ptr<Socket> Socket::open(Protocol protocol) {
  auto handles = std::make_unique<Native>();
  handles->socket = native::openSocket(protocol == Protocol::kTcp ? SOCK_STREAM : SOCK_DGRAM);
  handles->waker = native::openWaker();
  if (handles->socket == native::kNoSocket || handles->waker == native::kNoSocket) return nullptr;
  return std::make_shared<Socket>(std::move(handles));
}

Socket::Socket(std::unique_ptr<Native> native) : native_(std::move(native)) {}

Socket::~Socket() = default;

bool Socket::setOption(Option option, int value) {
  const auto set = [&](int level, int name) {
    return setsockopt(native_->socket, level, name, reinterpret_cast<const char*>(&value),
                      sizeof value) == 0;
  };
  switch (option) {
    case Option::kKeepAlive:
      return set(SOL_SOCKET, SO_KEEPALIVE);
    case Option::kNoDelay:
      return set(IPPROTO_TCP, TCP_NODELAY);
    case Option::kSendBuffer:
      return set(SOL_SOCKET, SO_SNDBUF);
    case Option::kReceiveBuffer:
      return set(SOL_SOCKET, SO_RCVBUF);
  }
  return false;
}

bool Socket::bindAnyPort() {
  native::Address any;
  return ::bind(native_->socket, any.get(), any.size) == 0;
}

Io Socket::connect(Endpoint peer, Deadline deadline) {
  if (interrupted_) return Io::kInterrupted;
  native::Address address(peer);
  if (::connect(native_->socket, address.get(), address.size) == 0) return Io::kDone;
  if (!native::mustWait(native::lastError())) return Io::kFailed;
  if (const Io ready = waitUntilReady(Direction::kWrite, deadline); ready != Io::kDone) {
    return ready;
  }
  int error = 0;
  socklen_t size = sizeof error;
  const bool known = getsockopt(native_->socket, SOL_SOCKET, SO_ERROR,
                                reinterpret_cast<char*>(&error), &size) == 0;
  return known && error == 0 ? Io::kDone : Io::kFailed;
}

Io Socket::waitUntilReady(Direction direction, Deadline deadline) {
  for (;;) {
    const native::Readiness readiness =
        native::waitForSocket(native_->socket, direction == Direction::kWrite, native_->waker,
                              Clock::blockingTime(deadline));
    if (interrupted_) return Io::kInterrupted;
    if (readiness == native::Readiness::kReady) return Io::kDone;
    if (readiness == native::Readiness::kFailed) return Io::kFailed;
    if (Clock::now() >= deadline) return Io::kTimedOut;
  }
}

// A reader usually has to wait and a writer usually does not, so each tries the likely step first.
template <class Attempt>
Transfer Socket::transfer(Direction direction, Deadline deadline, Attempt attempt) {
  for (bool wait = direction == Direction::kRead;; wait = true) {
    if (interrupted_) return {Io::kInterrupted};
    if (wait) {
      if (const Io ready = waitUntilReady(direction, deadline); ready != Io::kDone) return {ready};
    }
    if (const auto count = attempt(); count >= 0) {
      return {Io::kDone, static_cast<std::size_t>(count)};
    }
    if (const int error = native::lastError(); !native::mustWait(error)) {
      return {Io::kFailed, 0, error};
    }
    if (wait && Clock::now() >= deadline) return {Io::kTimedOut};  // Said to be ready, yet not.
  }
}

Transfer Socket::send(std::string_view data, Deadline deadline) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    const Transfer step = transfer(Direction::kWrite, deadline, [&] {
      return ::send(native_->socket, data.data() + sent, callSize(data.size() - sent),
                    native::kSendFlags);
    });
    if (step.status != Io::kDone) return {step.status, sent, step.error};
    sent += step.bytes;
  }
  return {Io::kDone, sent};
}

Transfer Socket::sendTo(Endpoint peer, std::string_view datagram, Deadline deadline) {
  if (datagram.size() > kMaxBytesPerCall) return {Io::kFailed};
  native::Address address(peer);
  return transfer(Direction::kWrite, deadline, [&] {
    return ::sendto(native_->socket, datagram.data(), callSize(datagram.size()), native::kSendFlags,
                    address.get(), address.size);
  });
}

Transfer Socket::receive(std::span<char> buffer, Deadline deadline) {
  const Transfer result = transfer(Direction::kRead, deadline, [&] {
    return ::recv(native_->socket, buffer.data(), callSize(buffer.size()), 0);
  });
  return result.status == Io::kDone && result.bytes == 0 ? Transfer{Io::kClosed} : result;
}

Transfer Socket::receiveFrom(Endpoint& sender, std::span<char> buffer, Deadline deadline) {
  native::Address address;
  const Transfer result = transfer(Direction::kRead, deadline, [&] {
    const auto room = callSize(buffer.size());
    const auto count =
        ::recvfrom(native_->socket, buffer.data(), room, 0, address.get(), &address.size);
    // Cut to the buffer, the same on both systems.
    return count < 0 && native::wasCut(native::lastError())
               ? static_cast<std::remove_const_t<decltype(count)>>(room)
               : count;
  });
  sender = address.endpoint();
  return result;
}

void Socket::shutdown() noexcept { ::shutdown(native_->socket, native::kShutdownBoth); }

void Socket::interrupt() noexcept {
  if (!interrupted_.exchange(true)) native::wake(native_->waker);
}

}  // namespace korvu::platform
