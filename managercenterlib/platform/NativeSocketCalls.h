#pragma once

// What the two NativeSocket.h have in common. Included by them, after the system's headers.

#include <cstring>

#include "platform/Socket.h"

namespace korvu::platform::native {

/// An Endpoint in the form that the socket calls take.
struct Address {
  explicit Address(Endpoint endpoint = {}) {
    value.sin_family = AF_INET;
    value.sin_addr.s_addr = htonl(endpoint.address);
    value.sin_port = htons(endpoint.port);
  }
  explicit Address(const sockaddr& ipv4) { std::memcpy(&value, &ipv4, sizeof value); }

  sockaddr* get() { return reinterpret_cast<sockaddr*>(&value); }
  Endpoint endpoint() const { return {ntohl(value.sin_addr.s_addr), ntohs(value.sin_port)}; }

  sockaddr_in value{};
  socklen_t size = sizeof value;
};

enum class Readiness { kReady, kNotYet, kFailed };

/// A socket that never blocks and is not inherited; kNoSocket on failure.
Handle openSocket(int type);

/// Something that waitForSocket can watch beside a socket; kNoSocket on failure. Once woken it
/// stays so. It is closed like a socket.
Handle openWaker();
void wake(Handle waker) noexcept;

/// A pending error counts as ready: the next call on the socket reports it.
Readiness waitForSocket(Handle socket, bool forWriting, Handle waker, Clock::duration time);

}  // namespace korvu::platform::native
