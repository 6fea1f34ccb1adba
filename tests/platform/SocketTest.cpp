#include "platform/Socket.h"

#include <gtest/gtest.h>

#include <future>

#include "support/TestClock.h"
#include "support/TestSocket.h"

namespace korvu::platform {
namespace {

using test::TestSocket;

class Sockets : public testing::Test {
 protected:
  Sockets() { startNetworking(); }
  ~Sockets() override { stopNetworking(); }

  static Endpoint at(int port) { return {TestSocket::kLoopback, static_cast<std::uint16_t>(port)}; }

  test::FrozenClock clock_;
  const Deadline deadline_ = after(std::chrono::seconds(20));
};

TEST_F(Sockets, ABlockedSendEndsOnAnInterrupt) {
  const auto listener = TestSocket::listen();
  const auto socket = Socket::open(Socket::Protocol::kTcp);
  ASSERT_EQ(socket->connect(at(listener->port()), deadline_), Io::kDone);
  auto sending = std::async(std::launch::async,
                            [&] { return socket->send(std::string(64 << 20, 'x'), deadline_); });

  const auto peer = listener->accept();
  char first[1];
  peer->receive(first);
  socket->interrupt();
  const Transfer sent = sending.get();
  EXPECT_EQ(sent.status, Io::kInterrupted);
  EXPECT_GT(sent.bytes, 0u);
}

TEST_F(Sockets, ASendToAPeerThatHasGoneFailsWithoutASignal) {
  const auto listener = TestSocket::listen();
  const auto socket = Socket::open(Socket::Protocol::kTcp);
  ASSERT_EQ(socket->connect(at(listener->port()), deadline_), Io::kDone);
  listener->accept();
  while (socket->send("x", deadline_).status == Io::kDone) {
  }
  EXPECT_EQ(socket->send("x", deadline_).status, Io::kFailed);
}

TEST_F(Sockets, AConnectEndsAtItsDeadline) {
  const test::BlackHole hole;
  auto connecting = std::async(std::launch::async, [&] {
    return Socket::open(Socket::Protocol::kTcp)->connect(at(hole.port()), deadline_);
  });
  clock_.advance(std::chrono::seconds(20));
  EXPECT_EQ(connecting.get(), Io::kTimedOut);
}

// The receiver learns its peer from a first datagram, as the media channels do.
class Datagrams : public Sockets {
 protected:
  Datagrams() {
    socket_->bindAnyPort();
    socket_->sendTo(at(peer_->port()), "hello", deadline_);
    char first[16];
    peer_->receive(first, &port_);
  }

  const std::shared_ptr<Socket> socket_ = Socket::open(Socket::Protocol::kUdp);
  const std::unique_ptr<TestSocket> peer_ = TestSocket::udp();
  int port_ = 0;
};

TEST_F(Datagrams, OneLongerThanTheBufferArrivesCut) {
  peer_->sendTo(port_, "0123456789");
  char buffer[4];
  Endpoint sender;
  const Transfer received = socket_->receiveFrom(sender, buffer, deadline_);
  EXPECT_EQ(received.status, Io::kDone);
  EXPECT_EQ(std::string_view(buffer, received.bytes), "0123");
  EXPECT_EQ(sender, at(peer_->port()));
}

}  // namespace
}  // namespace korvu::platform
