#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSocket.h"
#include "support/Watched.h"

namespace korvu::test {

/// One of the stand-in server's media ports. It keeps all that arrives.
class MediaPort {
 public:
  enum class Mode { kUdp, kTcp };

  struct Packet {
    std::string bytes;  ///< A datagram, or whatever one read of the stream gave.
    std::chrono::steady_clock::time_point arrival;
  };

  explicit MediaPort(Mode mode);
  ~MediaPort();

  int port() const { return socket_->port(); }

  /// The push that orders `item`, "ClientTask" or "CAPTURE", to be sent here.
  std::string order(std::string_view item = "ClientTask",
                    std::string_view moreAttributes = {}) const;

  std::vector<Packet> packets() const { return received_.get().packets; }

  /// What has arrived, less the datagrams' headers, once that is at least `bytes`.
  std::string sound(std::size_t bytes = 0, std::chrono::seconds patience = kPatience) const;

  /// All that has arrived from a sender which has stopped: whatever it sent before this call.
  std::string finalSound();

 private:
  struct Received {
    std::vector<Packet> packets;
    std::string sound;
    int ends = 0;  // Closed connections, or our own empty datagrams.
  };

  void receiveFrom(const TestSocket& socket);
  void run();

  const Mode mode_;
  const std::unique_ptr<TestSocket> socket_;
  Watched<Received> received_;
  Watched<std::shared_ptr<TestSocket>> connection_;
  std::atomic<bool> stopping_ = false;
  std::thread thread_{&MediaPort::run, this};
};

/// The push that stops `item`.
std::string stopOrder(std::string_view item = "ClientTask");

}  // namespace korvu::test
