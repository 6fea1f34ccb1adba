#pragma once

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace korvu::platform::native {

using Handle = int;
using Size = std::size_t;

inline constexpr Handle kNoSocket = -1;
inline constexpr int kSendFlags = MSG_NOSIGNAL;
inline constexpr int kShutdownBoth = SHUT_RDWR;

inline void closeSocket(Handle socket) { ::close(socket); }
inline int lastError() { return errno; }
inline bool mustWait(int error) {
  return error == EAGAIN || error == EINPROGRESS || error == EINTR;
}
/// A datagram longer than the buffer is cut without an error.
inline bool wasCut(int) { return false; }

}  // namespace korvu::platform::native

#include "platform/NativeSocketCalls.h"
