#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/support/RecursiveLock.h"
#include "platform/Socket.h"

namespace korvu {

/// The port that a number names: none outside 1 to 65535, since no channel can be opened there.
std::optional<std::uint16_t> mediaPort(std::int64_t number);

/// A channel to one of the server's media ports, and the interface of its TCP counterpart.
///
/// Any thread may call it. Sends do not interleave, and closing ends a blocked one.
class ZTUdpSocket {
 public:
  virtual ~ZTUdpSocket() = default;

  /// 0 or -1, also for a port that mediaPort() refuses. Closes what was open before.
  virtual int open(const char* host, int port);

  /// Once it has returned, nothing more leaves.
  int close() noexcept;

  /// Closes for good: an open() that another thread is about to make fails too.
  void abort() noexcept;

  /// The bytes that went out, or -1.
  virtual int send(const char* data, int len);

  /// Waits briefly for data from the server. Gives 0, also when none came and `outLen` is left
  /// alone, or the system's error code.
  virtual int receive(char* buf, int size, int* outLen);

  /// One datagram from the server's address, whatever its port. Other senders' are dropped.
  platform::Transfer receiveDatagram(std::span<char> buffer, platform::Deadline deadline,
                                     std::uint16_t& senderPort);

  virtual bool isTcp() const { return false; }

 protected:
  /// How long a peer that takes nothing may hold a sender.
  static constexpr std::chrono::seconds kSendLimit{20};

  struct Link {
    std::shared_ptr<platform::Socket> socket;  ///< Null when closed.
    platform::Endpoint peer;
  };

  Link replaceLink(platform::Socket::Protocol protocol, const char* host, int port);
  Link link() const;

  // Held for a whole send or connect. Its holder gives up when the channel is closed.
  RecursiveLock sendLock_;

 private:
  mutable RecursiveLock lock_;
  Link link_;             // Guarded by lock_.
  bool aborted_ = false;  // Guarded by lock_.
};

}  // namespace korvu
