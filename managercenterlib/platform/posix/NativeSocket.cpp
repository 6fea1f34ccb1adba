#include "NativeSocket.h"

#include <ifaddrs.h>
#include <poll.h>
#include <sys/eventfd.h>

namespace korvu::platform {
namespace {

// Nothing needs starting here. The count lets an unbalanced stop fail as it does on Windows.
std::atomic<int> networkingUsers = 0;

}  // namespace

bool startNetworking() {
  ++networkingUsers;
  return true;
}

bool stopNetworking() {
  int users = networkingUsers;
  while (users > 0 && !networkingUsers.compare_exchange_weak(users, users - 1)) {
  }
  return users > 0;
}

std::vector<std::uint32_t> interfaceAddresses() {
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return {};
  const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, freeifaddrs);
  std::vector<std::uint32_t> addresses;
  for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
    if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
      addresses.push_back(native::Address(*entry->ifa_addr).endpoint().address);
    }
  }
  return addresses;
}

namespace native {

Handle openSocket(int type) { return ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

Handle openWaker() { return eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

void wake(Handle waker) noexcept { eventfd_write(waker, 1); }

Readiness waitForSocket(Handle socket, bool forWriting, Handle waker, Clock::duration time) {
  pollfd watched[] = {{socket, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0},
                      {waker, POLLIN, 0}};
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(time).count();
  if (poll(watched, 2, static_cast<int>(milliseconds)) < 0) {
    return errno == EINTR ? Readiness::kNotYet : Readiness::kFailed;
  }
  return watched[0].revents != 0 ? Readiness::kReady : Readiness::kNotYet;
}

}  // namespace native
}  // namespace korvu::platform
