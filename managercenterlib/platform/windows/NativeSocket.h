#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

namespace korvu::platform::native {

using Handle = SOCKET;
using Size = int;

inline constexpr Handle kNoSocket = INVALID_SOCKET;
inline constexpr int kSendFlags = 0;
inline constexpr int kShutdownBoth = SD_BOTH;

inline void closeSocket(Handle socket) { ::closesocket(socket); }
inline int lastError() { return WSAGetLastError(); }
inline bool mustWait(int error) { return error == WSAEWOULDBLOCK; }
/// A datagram longer than the buffer fails its receive, though the buffer holds its start.
inline bool wasCut(int error) { return error == WSAEMSGSIZE; }

}  // namespace korvu::platform::native

#include "platform/NativeSocketCalls.h"
