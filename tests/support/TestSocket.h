#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace korvu::test {

/// How long a test waits for something that should happen, before it fails.
inline constexpr std::chrono::seconds kPatience(30);
/// How long a test waits for the library to read a body of several megabytes. Under a sanitizer
/// that takes several seconds of a core, and a busy machine gives the run thread a fraction of one.
/// Short of ctest's limit for the whole test.
inline constexpr std::chrono::seconds kPatienceForALongBody(90);
/// How long a test waits for thousands of frames of a stream, each sent on its own turn of the
/// session's thread: a busy machine lets that thread take a few dozen turns a second.
inline constexpr std::chrono::seconds kPatienceForALongStream(90);

/// A plain blocking socket on the loopback network: the other end of the library's.
class TestSocket {
 public:
  static constexpr std::uint32_t kLoopback = 0x7f000001;

  static std::unique_ptr<TestSocket> listen(int backlog = 1024);
  static std::unique_ptr<TestSocket> connect(int port);
  static std::unique_ptr<TestSocket> udp();

  explicit TestSocket(std::intptr_t handle) : handle_(handle) {}
  ~TestSocket();
  TestSocket(const TestSocket&) = delete;
  TestSocket& operator=(const TestSocket&) = delete;

  int port() const;
  /// Null on failure.
  std::unique_ptr<TestSocket> accept() const;

  bool send(std::string_view bytes) const;
  void sendTo(int port, std::string_view datagram) const;
  /// The bytes received, within `buffer`; empty at the end of the stream.
  std::string_view receive(std::span<char> buffer, int* senderPort = nullptr) const;

  /// The peer reads what was sent, then the end of the stream.
  void finishSending() const;
  /// Also wakes a thread that is blocked on the socket.
  void shutdown() const;

 private:
  const std::intptr_t handle_;
};

/// A port at which a connect hangs: its listener never accepts, and its queue is full.
class BlackHole {
 public:
  int port() const { return listener_->port(); }

 private:
  const std::unique_ptr<TestSocket> listener_ = TestSocket::listen(0);
  const std::unique_ptr<TestSocket> filler_ = TestSocket::connect(port());
};

/// A port at which a connect is refused. Nobody else is given the lowest one.
inline constexpr int kClosedPort = 1;

}  // namespace korvu::test
