#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"

namespace korvu::platform {

/// An IPv4 address and a port, both in host byte order.
struct Endpoint {
  std::uint32_t address = 0;
  std::uint16_t port = 0;

  bool operator==(const Endpoint&) const = default;
};

/// Calls nest: each successful start needs its own stop.
bool startNetworking();
bool stopNetworking();

/// The first IPv4 address of a name or of a dotted text. A name may block on the name service.
std::optional<std::uint32_t> resolveHost(const std::string& host);
std::optional<std::string> hostNameOf(std::uint32_t address);
std::string addressText(std::uint32_t address);
std::vector<std::uint32_t> interfaceAddresses();

enum class Io { kDone, kTimedOut, kInterrupted, kClosed, kFailed };

struct Transfer {
  Io status = Io::kFailed;
  std::size_t bytes = 0;  ///< Moved so far, also when the status is not kDone.
  int error = 0;          ///< The system's error code, with kFailed.
};

/// An IPv4 socket whose every wait has a deadline and can be interrupted from another thread.
///
/// One thread may send while another receives. The descriptor is closed only by the destructor, so
/// whoever still holds the object can never reach a descriptor that has been reused. No child
/// process inherits it, and it never raises a signal.
class Socket {
  struct Native;

 public:
  enum class Protocol { kTcp, kUdp };
  enum class Option { kKeepAlive, kNoDelay, kSendBuffer, kReceiveBuffer };

  /// Null when the system has no socket to give.
  static std::shared_ptr<Socket> open(Protocol protocol);

  explicit Socket(std::unique_ptr<Native> native);
  ~Socket();

  bool setOption(Option option, int value);
  bool bindAnyPort();
  Io connect(Endpoint peer, Deadline deadline);

  /// Sends all of `data`, however many calls that takes.
  Transfer send(std::string_view data, Deadline deadline);
  Transfer sendTo(Endpoint peer, std::string_view datagram, Deadline deadline);

  /// Receives what has arrived, at least one byte; kClosed once the peer has closed.
  Transfer receive(std::span<char> buffer, Deadline deadline);
  Transfer receiveFrom(Endpoint& sender, std::span<char> buffer, Deadline deadline);

  /// Ends the stream in both directions.
  void shutdown() noexcept;

  /// Ends every present and future operation with kInterrupted.
  void interrupt() noexcept;

 private:
  enum class Direction { kRead, kWrite };

  Io waitUntilReady(Direction direction, Deadline deadline);

  template <class Attempt>
  Transfer transfer(Direction direction, Deadline deadline, Attempt attempt);

  const std::unique_ptr<Native> native_;
  std::atomic<bool> interrupted_ = false;
};

}  // namespace korvu::platform
