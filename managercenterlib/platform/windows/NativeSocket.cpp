#include "NativeSocket.h"

namespace korvu::platform {

bool startNetworking() {
  constexpr WORD kVersion = MAKEWORD(1, 1);
  WSADATA granted;
  if (WSAStartup(kVersion, &granted) != 0) return false;
  if (granted.wVersion == kVersion) return true;
  WSACleanup();
  return false;
}

bool stopNetworking() { return WSACleanup() == 0; }

std::vector<std::uint32_t> interfaceAddresses() {
  constexpr std::size_t kMaxInterfaces = 256;
  std::vector<INTERFACE_INFO> entries(kMaxInterfaces);
  const SOCKET socket = native::openSocket(SOCK_DGRAM);
  if (socket == INVALID_SOCKET) return {};
  DWORD bytes = 0;
  const int result = WSAIoctl(socket, SIO_GET_INTERFACE_LIST, nullptr, 0, entries.data(),
                              kMaxInterfaces * sizeof(INTERFACE_INFO), &bytes, nullptr, nullptr);
  closesocket(socket);
  entries.resize(result == 0 ? bytes / sizeof(INTERFACE_INFO) : 0);

  std::vector<std::uint32_t> addresses;
  for (const INTERFACE_INFO& entry : entries) {
    addresses.push_back(native::Address(entry.iiAddress.Address).endpoint().address);
  }
  return addresses;
}

namespace native {

Handle openSocket(int type) {
  const SOCKET socket = ::socket(AF_INET, type, 0);
  if (socket == INVALID_SOCKET) return kNoSocket;
  SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
  u_long nonBlocking = 1;
  if (ioctlsocket(socket, static_cast<long>(FIONBIO), &nonBlocking) == 0) return socket;
  closesocket(socket);
  return kNoSocket;
}

// select() watches sockets only, so the waker is a loopback socket that talks to itself. Being
// connected, it accepts nobody else's datagrams.
Handle openWaker() {
  const SOCKET waker = openSocket(SOCK_DGRAM);
  if (waker == kNoSocket) return kNoSocket;
  Address self(Endpoint{INADDR_LOOPBACK, 0});
  if (bind(waker, self.get(), self.size) == 0 && getsockname(waker, self.get(), &self.size) == 0 &&
      connect(waker, self.get(), self.size) == 0) {
    return waker;
  }
  closesocket(waker);
  return kNoSocket;
}

void wake(Handle waker) noexcept { send(waker, "!", 1, 0); }

// Not WSAPoll: before Windows 10 version 2004 it never reports a refused connect.
Readiness waitForSocket(Handle socket, bool forWriting, Handle waker, Clock::duration time) {
  fd_set readable{1, {waker}};
  fd_set writable{0, {}};
  fd_set refused{0, {}};
  if (forWriting) {
    writable = refused = {1, {socket}};
  } else {
    readable = {2, {waker, socket}};
  }
  const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
  timeval limit{static_cast<long>(seconds.count()), static_cast<long>((time - seconds).count())};
  if (select(0, &readable, &writable, &refused, &limit) < 0) return Readiness::kFailed;
  const bool ready =
      FD_ISSET(socket, &readable) || FD_ISSET(socket, &writable) || FD_ISSET(socket, &refused);
  return ready ? Readiness::kReady : Readiness::kNotYet;
}

}  // namespace native
}  // namespace korvu::platform
