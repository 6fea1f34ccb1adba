// The parts of client media that stand ready, but that no export reaches.

#include <gtest/gtest.h>

#include "core/support/ZTTcpSocket.h"
#include "media/QJFileSession.h"
#include "media/ZTNullSessionClientTaskMgr.h"
#include "support/MediaPort.h"
#include "support/ScratchDirectory.h"
#include "support/Shell.h"
#include "support/TestClock.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

using namespace std::string_literals;

class UnwiredMedia : public testing::Test, protected MediaOwner {
 protected:
  std::string getServerHost() const override { return "127.0.0.1"; }
  std::string getServerDottedAddress() const override { return "127.0.0.1"; }
  int requestAppSessionReadNext() override { return 0; }
  int requestAppSessionNext() override { return 0; }

  std::string nextDatagram() { return std::string(server_->receive(buffer_, &clientPort_)); }

  const std::unique_ptr<TestSocket> server_ = TestSocket::udp();
  char buffer_[4096];
  int clientPort_ = 0;
};

TEST_F(UnwiredMedia, AUdpChannelResolvesNamesAndListensToTheServerOnly) {
  ZTUdpSocket channel;
  EXPECT_EQ(channel.open("no..name", 1), -1);
  ASSERT_EQ(channel.open("localhost", server_->port()), 0);
  EXPECT_EQ(channel.send("a", 1), 1);
  EXPECT_EQ(nextDatagram(), "a");

  // From outside, as Wine turns every loopback address of its own into 127.0.0.1.
  runShell(
      "perl -MIO::Socket::INET -e 'IO::Socket::INET->new(Proto => q(udp), "
      "LocalAddr => q(127.0.0.2), PeerAddr => q(127.0.0.1:" +
          std::to_string(clientPort_) + "))->send(q(forged))'",
      ScratchDirectory().path());
  server_->sendTo(clientPort_, "b");
  int length = -1;
  EXPECT_TRUE(eventually(
      [&] { return channel.receive(buffer_, sizeof buffer_, &length) == 0 && length != -1; }));
  EXPECT_EQ(std::string(buffer_, length), "b");

  channel.abort();
  EXPECT_EQ(channel.send("c", 1), -1);
  EXPECT_EQ(channel.open("localhost", server_->port()), -1);
}

TEST_F(UnwiredMedia, ATcpChannelReceives) {
  const auto listener = TestSocket::listen();
  ZTTcpSocket channel;
  ASSERT_EQ(channel.open("localhost", listener->port()), 0);
  listener->accept()->send("ab");
  int length = 0;
  EXPECT_TRUE(eventually(
      [&] { return channel.receive(buffer_, sizeof buffer_, &length) == 0 && length == 2; }));
  EXPECT_EQ(channel.receive(buffer_, sizeof buffer_, &length), 0);
  EXPECT_EQ(length, 0);
}

TEST_F(UnwiredMedia, ALiveSessionKeepsItsWayOpenAndDecodesTheServersSound) {
  // The callback takes no context. The test may be repeated in one run, so it starts afresh.
  static Watched<std::vector<short>> heard;
  heard.change([](std::vector<short>& all) { all.clear(); });
  FrozenClock clock;
  ZTClientTaskMgr manager(*this);
  manager.setPcmCallback([](const short* pcm, int bytes) {
    heard.change([&](std::vector<short>& all) { all.insert(all.end(), pcm, pcm + bytes / 2); });
  });
  ZTLiveSession session(manager);
  session.init("127.0.0.1", server_->port(), 32000);
  ASSERT_TRUE(session.start());
  EXPECT_EQ(nextDatagram(), "nat_open\0\0\0\0"s);

  // A block that starts with a sample and has nothing but zero codes stays at that sample.
  const auto block = [](char sample) { return sample + std::string(255, '\0'); };
  const std::string header(12, 'h');
  TestSocket::udp()->sendTo(clientPort_, header + block(2));
  server_->sendTo(clientPort_, header + block(3) + block(4) + "tail");
  heard.await([](const auto& all) { return !all.empty(); });
  std::vector<short> expected(505, 3);
  expected.resize(1010, 4);
  EXPECT_EQ(heard.get(), expected);

  clock.advance(std::chrono::seconds(5));
  EXPECT_EQ(nextDatagram(), "nat_open\0\0\0\0"s);
}

TEST_F(UnwiredMedia, ErrorCorrectionNumbersItsPacketsAndChecksASymbolsLength) {
  ZTClientFec fec;
  fec.setTarget("127.0.0.1", server_->port());
  fec.resetFecEncoder(1120);
  EXPECT_EQ(fec.feedFecEncoder(buffer_, 1116), 0);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(fec.feedFecEncoder("abc", 3), 1);
  std::vector<std::string> packets;
  while (packets.size() < 36) packets.push_back(nextDatagram());
  // The counter; K 15, W 40 and g 4; the sequence number; D 20; and the symbol.
  const std::string rest = "\x10\x50\0\x0f\0\0\0\0\0\0\0\x14\3\0\0\0abc"s + std::string(1113, '\0');
  EXPECT_EQ(packets.front(), "\1\0\0\0"s + rest);
  EXPECT_EQ(packets.back(), "\x24\0\0\0"s + rest);

  ZTClientFec::sendFecSymbol(&fec, 0, "\3\0\0\0xy", 6);
  ZTClientFec::sendFecSymbol(&fec, 0, "\xff\xff\xff\xffxy", 6);
  ZTClientFec::sendFecSymbol(&fec, 0, "\1\0\0\0xy", 6);
  EXPECT_EQ(nextDatagram(), "x");
}

TEST_F(UnwiredMedia, TheNullSessionManagerSendsOneBlockOfPcmAsAdpcm) {
  ZTNullSessionClientTaskMgr manager(*this);
  const std::vector<short> pcm(506, 7);
  const auto send = [&](int bytes) {
    return manager.sendMediaData(reinterpret_cast<const char*>(pcm.data()), bytes, nullptr);
  };
  EXPECT_EQ(send(1010), -1);

  MZRFile file = {0, 0, "", 0, 0, KORVU_TEST_SOUNDS "/tone.mp3"};
  MZRTask task = korvuNewTask();
  task.type = kTaskClientFile;
  task.files = &file;
  task.fileCount = 1;
  manager.setTask(task);
  manager.onServerSetData("ClientTask", MessageBody(xml("<ClientTask Server='" +
                                                        std::to_string(server_->port()) + "'/>")));
  EXPECT_EQ(send(1012), -1);
  // A session that is not the slot's gets nothing onto its channel.
  const QJFileSession dropped(manager);
  EXPECT_EQ(manager.sendMediaData(std::string(1010, 'x').data(), 1010, &dropped), 0);
  manager.setCaptureTarget("127.0.0.1", 1);
  EXPECT_EQ(send(1010), 0);
  EXPECT_EQ(nextDatagram(), std::string(12, '\0') + '\7' + std::string(255, '\0'));
}

}  // namespace
}  // namespace korvu::test
