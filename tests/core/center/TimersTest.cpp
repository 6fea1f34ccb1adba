#include <cstring>
#include <future>

#include "core/protocol/ZTServerRequest.h"
#include "support/CenterTest.h"
#include "support/TestSocket.h"

namespace korvu::test {
namespace {

class Timers : public CenterTest {
 protected:
  /// Returns once the run loop has begun a pass at the present time. The second push cannot be
  /// read before the pass after the first's.
  void awaitPass() {
    for (int i = 0; i < 2; ++i) {
      server().push(deletePush("01", 0));
      ASSERT_EQ(takeEvents(1), Events({{kOnTerminalDeleted, "0"}}));
    }
  }

  /// Whether the handle sends a request of its own in the next `seconds`.
  bool sendsWithin(int seconds) {
    // Reading the number also takes it. If the first call gives 5 and nothing else is sent, the
    // second gives 6; a request sent by the handle in between takes 6, and the second call gives
    // 7.
    const int before = center_->nextCSeq();
    advance(seconds);
    awaitPass();
    return center_->nextCSeq() != before + 1;
  }

  void connect() {
    ASSERT_EQ(runSystem(handle()), 0);
    awaitPass();
  }

  // The pass at the limit shows that the run still handles pushes then; one second more must end
  // it, with kOnStopped as the only event left.
  void expectToLastExactly(int seconds) {
    advance(seconds);
    awaitPass();
    advance(1);
    EXPECT_TRUE(becomesUnknown(handle()));
    EXPECT_EQ(takeEvents(), Events({{kOnStopped}}));
  }
};

TEST_F(Timers, TheLoginIsRepeatedUntilItIsAccepted) {
  server().always(Kind::kLogin, stalling());
  connect();
  EXPECT_FALSE(sendsWithin(0));
  EXPECT_TRUE(sendsWithin(1));
  server().requests(Kind::kLogin, 1);
  EXPECT_EQ(getDataList(handle(), kUser), 2);

  server().always(Kind::kLogin, refusing());
  // The login went out at second 1, so second 21 is still too early for the next one and second 22
  // is not.
  EXPECT_FALSE(sendsWithin(20));
  EXPECT_TRUE(sendsWithin(1));
  EXPECT_TRUE(eventually([&] { return getLoginCode(handle()) == 6; }));
  EXPECT_EQ(getSystemStauts(handle()), 1);

  server().always(Kind::kLogin, answering());
  advance(21);
  EXPECT_TRUE(eventually([&] { return getLoginCode(handle()) == 7; }));
  // The first login was never answered, and no longer keeps the handle busy.
  EXPECT_EQ(delData(handle(), kUser, 1), 0);
}

TEST_F(Timers, TheFirstLoginIsNumberOneAndARefusedOneEndsTheRunAfter360Seconds) {
  std::promise<int> first;
  server().always(Kind::kLogin, [&, once = std::make_shared<std::once_flag>()](
                                    Peer& peer, const Request& request) {
    // Refused logins are repeated, and setting a promise twice throws, so only the first may set
    // it. The flag cannot be copied, hence the shared pointer to it.
    std::call_once(*once, [&] { first.set_value(request.cseq); });
    peer.send(errorAnswer(request.cseq));
  });
  connect();
  advance(1);
  EXPECT_EQ(first.get_future().get(), 1);
  expectToLastExactly(359);
}

TEST_F(Timers, KeepAlivesGoOutEvery20SecondsAndOneThatFindsTheHandleBusyCountsAsSent) {
  logIn();
  EXPECT_FALSE(sendsWithin(20));
  EXPECT_TRUE(sendsWithin(1));
  settle();

  server().next(stalling());
  ASSERT_EQ(getDataList(handle(), kUser), 0);
  // A number is taken here although the handle is busy, which sendsWithin reports as a send; the
  // count at the server below shows that no such request arrived. The next keep-alive is timed
  // from this one.
  EXPECT_TRUE(sendsWithin(21));
  EXPECT_FALSE(sendsWithin(20));
  EXPECT_EQ(server().requests(Kind::kKeepAlive).size(), 2u);
}

TEST_F(Timers, AFloodHoldsUpNeitherTheKeepAliveNorAStop) {
  logIn();
  const std::jthread flood([peer = server().peer()] {
    const std::string pushes = serverFrame(repeat(deletePush("01", 1), 1000));
    while (peer->sendBytes(pushes)) {
    }
  });
  takeEvents(1);
  advance(21);
  EXPECT_EQ(server().requests(Kind::kKeepAlive, 2).size(), 2u);
  // The flood ends only when sendBytes fails, so the connection has to go before the thread's
  // destructor joins it.
  stopHandles();
}

TEST_F(Timers, AnySuccessIsActivityButErrorsAndPushesAreNot) {
  logIn();
  server().always(Kind::kKeepAlive, refusing());
  advance(300);
  settle();
  advance(100);
  server().next(refusing());
  EXPECT_EQ(whenFree(remove(kUser, 1)), 1);
  // The 360 seconds run from settle() at second 300, since second 400 would otherwise be too late:
  // 100 have passed and 260 remain. Had the refused removal or a push counted as activity, the run
  // would outlast them.
  expectToLastExactly(260);
}

TEST_F(Timers, AnUnansweredRequestTimesOutAndKeepsTheHandleBusyFor60Seconds) {
  logIn();
  server().always(Kind::kKeepAlive, stalling());
  std::promise<int> cseq;
  server().next([&](Peer&, const Request& request) { cseq.set_value(request.cseq); });
  auto answered = clock_.startWaiting(remove(kUser, 1));
  const int first = cseq.get_future().get();
  advance(20);
  awaitPass();
  server().push(okAnswer(first));
  EXPECT_EQ(answered.get(), 0);  // Still in time.

  server().next(stalling());
  auto waiting = clock_.startWaiting(remove(kUser, 2));
  advance(21);
  EXPECT_EQ(waiting.get(), 4);

  // 21 and 39 make 60 seconds since the request, when the handle is still busy; the 61st frees it.
  advance(39);
  awaitPass();
  EXPECT_EQ(delData(handle(), kUser, 3), 2);
  advance(1);
  EXPECT_EQ(delData(handle(), kUser, 4), 0);
}

TEST_F(Timers, ALateAnswerIsHandledButTouchesNoRecord) {
  logIn();
  std::promise<int> cseq;
  server().next([&](Peer&, const Request& request) { cseq.set_value(request.cseq); });
  auto user = std::make_unique<ZTUser>(korvuNewUser());
  auto waiting = clock_.startWaiting(add(kUser, user.get()));
  const int late = cseq.get_future().get();
  advance(21);
  EXPECT_EQ(waiting.get(), 4);
  // The record is destroyed before its answer comes, so the handler must make the event from the
  // answer alone.
  user.reset();
  EXPECT_EQ(eventsOf(okAnswer(late, "<User id='5'/>")), Events({{kOnUserItem, "{id=5 lv=1}"}}));
}

TEST_F(Timers, AConnectGivesUpAfter20Seconds) {
  const BlackHole hole;
  ASSERT_EQ(setServerIpAndPort(handle(), "127.0.0.1", hole.port()), 0);
  auto connecting = clock_.startWaiting([this] { return center_->connect(); });
  advance(19);
  EXPECT_TRUE(connecting.waitsAtThisTime());
  advance(1);
  // Noted before the stop, which would end the wait as well and hide a missing limit.
  const bool waitsOn = connecting.waitsAtThisTime();
  center_->requestStop();  // Which ends a connect that would wait on.
  EXPECT_FALSE(waitsOn);
  EXPECT_EQ(connecting.get(), -1);
}

// With the clock standing still, only the stop itself can end these.
TEST_F(Timers, TheRunThreadDoesNotWaitForAnAnswer) {
  logIn();
  // The reaction runs on the thread that reads answers, so waiting there for one could never
  // succeed; the code 4 is recorded as an event.
  reactWith([&](const Event& event) {
    if (event.type == kOnTerminalDeleted)
      record({kOnUserDeleted, describe(delData(handle(), kUser, 1))});
  });
  server().push(deletePush("01", 1));
  EXPECT_EQ(takeEvents(2), Events({{kOnTerminalDeleted, "1"}, {kOnUserDeleted, "4"}}));
}

TEST_F(Timers, AStopEndsAWait) {
  logIn();
  server().next(stalling());
  auto waiting = std::async(std::launch::async, remove(kUser, 1));
  // The request must have reached the server, or the stop could come before there is a wait to
  // end.
  server().requests(Kind::kOther, 1);
  stopRunSystem(handle());
  EXPECT_EQ(waiting.get(), 4);
}

class DeafServer : public Timers {
 protected:
  /// Starts a request that is far larger than the sockets' buffers, to a server that has stopped
  /// reading.
  std::future<int> sendTooMuch() {
    logIn();
    // The answer goes out before the server's thread blocks, so the delData below returns 0 and
    // proves that reading has stopped before the large request starts.
    server().next([listening = listening_](Peer& peer, const Request& request) {
      peer.send(okAnswer(request.cseq));
      listening->await();
    });
    EXPECT_EQ(delData(handle(), kUser, 1), 0);
    return std::async(std::launch::async,
                      [this] { return center_->postRequest(text_, RequestType::kMediaFile); });
  }

  void TearDown() override {
    // Opened first, so that the server's thread is not left blocked when a test fails early.
    listening_->open();
    stopHandles();
  }

  const std::string text_ = "SET\r\nCSeq: 99\r\n\r\n" + std::string(12 << 20, 'x');
  // The server's thread may still be waking from it once the test has ended.
  const std::shared_ptr<Gate> listening_ = std::make_shared<Gate>();
};

TEST_F(DeafServer, ASendThatCannotFinishEndsTheRun) {
  auto sending = sendTooMuch();
  while (sending.wait_for(std::chrono::milliseconds(500)) != std::future_status::ready) advance(7);
  EXPECT_EQ(sending.get(), 4);
  EXPECT_TRUE(becomesUnknown(handle()));
  EXPECT_EQ(takeEvents(), Events({{kOnStopped}}));
}

TEST_F(DeafServer, ASendGoesOnOnceTheServerReadsAgain) {
  auto sending = sendTooMuch();
  listening_->open();
  EXPECT_EQ(sending.get(), 0);
  // The text's own number 99 is replaced on sending, and the server's record shows numbers as #.
  // The 13 characters skipped are "SET", its line end and "CSeq: 99". A plain comparison keeps 12
  // MiB out of a failure's output.
  EXPECT_TRUE(server().requests(Kind::kOther, 2).back() == "SET\r\nCSeq: #" + text_.substr(13));
}

// A connection of its own, whose frames take as long to go out as `beforeSending` makes them.
class SlowSender : public ZTNetManage {
 public:
  explicit SlowSender(int port) { setServerAddress("127.0.0.1", port); }

  void run() noexcept override {
    while (!isStopped()) {
      receive(platform::after(std::chrono::hours(1)));
      splitMessages();
    }
  }

  std::function<void()> beforeSending;
  Watched<int> messages;

 private:
  int sendLogin() override { return 0; }
  int reservedOperation() override { return 0; }

  void dispatchMessage(std::string_view message) override {
    ZTServerRequest parsed;
    parsed.parse(message);
    // Matched before it is counted, so whoever sees the count knows that the message has been
    // dealt with.
    matchResponse(parsed.getCSeq(), classifyMessage(message) == MessageClass::kOk,
                  MessageBody(parsed.getBody()));
    messages.change([](int& count) { ++count; });
  }

  bool encipher(const char* source, char* target, int length) const override {
    if (beforeSending) beforeSending();
    std::memcpy(target, test::encipher({source, static_cast<std::size_t>(length)}).data(),
                static_cast<std::size_t>(length));
    return true;
  }

  bool decipher(const char* source, char* target, int length) const override {
    std::memcpy(target, test::decipher({source, static_cast<std::size_t>(length)}).data(),
                static_cast<std::size_t>(length));
    return true;
  }
};

// The 20 seconds are the server's: a request may wait up to as long again to get its turn to be
// sent, behind another thread's frame.
TEST(Wait, BeginsOnceTheRequestIsOut) {
  FrozenClock clock;
  StandInServer server;
  server.next(stalling());
  SlowSender connection(server.port());
  ASSERT_EQ(connection.connect(), 0);
  std::jthread reader([&] { connection.run(); });
  connection.beforeSending = [&] { clock.advance(std::chrono::seconds(19)); };

  auto waiting = clock.startWaiting([&] {
    return connection.sendRequest("DELETE MZR/1.0\r\nCSeq: 7\r\n\r\n", RequestType::kUserDelete);
  });
  // 19 seconds went by in sending, so this makes 22 since the call but only 3 since the request
  // was out. A wait counted from the call would have ended.
  clock.advance(std::chrono::seconds(3));
  // Time for a waiter that would give up now to do so.
  for (int count = 1; count <= 20; ++count) {
    server.push("SET MZR/1.0\r\n\r\n");
    EXPECT_TRUE(connection.messages.await([&](int seen) { return seen == count; }));
  }
  server.push(okAnswer(7));
  EXPECT_EQ(waiting.get(), 0);
  // Ends run(), without which the reader's destructor would join forever.
  connection.requestStop();
}

// A connection that never has a socket, so that every send fails.
class Unconnected : public ZTNetManage {
  void run() noexcept override {}
  int sendLogin() override { return 0; }
  int reservedOperation() override { return 0; }
  void dispatchMessage(std::string_view) override {}
};

TEST(KeepAlive, IsRetriedSoonAndThe51stFailureEndsTheRun) {
  FrozenClock clock;
  Unconnected connection;
  ZTOnlineHandle handler(connection);
  clock.advance(std::chrono::seconds(1));
  // The calls ignore the deadline and all happen at one moment, so failures are counted, not time.
  for (int i = 0; i < 50; ++i) handler.handle();
  EXPECT_FALSE(connection.isStopped());
  EXPECT_EQ(handler.nextDeadline(), platform::after(std::chrono::milliseconds(60)));
  handler.handle();
  EXPECT_TRUE(connection.isStopped());
}

}  // namespace
}  // namespace korvu::test
