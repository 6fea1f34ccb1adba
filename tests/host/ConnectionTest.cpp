/*
 * Checks how requests, answers and pushes share a connection. A script given to the server decides
 * how the next request is answered, and several scripts hand its CSeq to the test, which then
 * answers by hand. A waiting request keeps its handle busy until an answer with that number
 * arrives or the connection ends. Pushes come in the same stream of frames and reach the host as
 * events, whose order is compared. Damaged, oversized and cut input is sent to see what is still
 * delivered before a run ends.
 */
#include <future>

#include "support/HostTest.h"

namespace korvu::test {
namespace {

using namespace std::string_literals;
using Connection = LoggedInTest;

TEST_F(Connection, AWaitEndsOnItsOwnAnswerOnly) {
  // Taken before the second handle logs in, so that the answers below go to the first handle's
  // connection.
  const auto first = server().peer();
  void* const other = newHandle();
  logIn(other);

  std::promise<int> cseq;
  server().next([&](Peer&, const Request& request) { cseq.set_value(request.cseq); });
  auto waiting = std::async(std::launch::async, remove(kTerminal, 1));
  const int own = cseq.get_future().get();

  // 2 is the result for a busy handle. The other handle's deletion goes through, so a wait blocks
  // its own handle alone.
  EXPECT_EQ(getDataList(handle(), kUser), 2);
  EXPECT_EQ(delData(other, kTerminal, 2), 0);
  // None of these carries the number waited for: one is too high, one too low, and the last has
  // none.
  first->send(okAnswer(own + 1) + okAnswer(own - 1) + message("MZR/1.0 200 OK\r\n"));
  // Neither a body nor a later line makes a message a success.
  const std::string lines = "CSeq: " + std::to_string(own) + "\r\nName: MZR/1.0 200 OK\r\n";
  const std::string_view named = "<TerminalList><Terminal name='MZR/1.0 200 OK'/></TerminalList>";
  first->send(message("\r\nSET MZR/1.0\r\n" + lines, named) +
              message("HELLO\r\nSET\r\n" + lines, named) +
              message("MZR/1.0 400 Error\r\n" + lines, named));

  // The 400 gives the result, although 200 OK stands in a later header line and in the bodies.
  EXPECT_EQ(waiting.get(), 1);
  EXPECT_EQ(takeEvents(), Events({{kOnTerminalItem, "{name=MZR/1.0 200 OK}"}}));
  // These are the two deletions. The list that was refused as busy did not reach the server.
  EXPECT_EQ(server().requests().size(), 2u);
}

// The server sees a gap wherever a request was numbered and then not sent.
TEST_F(Connection, ANumberIsUsedUpByARequestThatWasBuiltButNotSent) {
  std::promise<int> first;
  server().next([&](Peer&, const Request& request) { first.set_value(request.cseq); });
  ASSERT_EQ(getDataList(handle(), kTerminal), 0);
  const int cseq = first.get_future().get();

  // The task claims one file but has been given none, so writing its text fails.
  MZRTask holey = korvuNewTask();
  holey.fileCount = 1;
  EXPECT_EQ(getDataList(handle(), kUser), kResultBusy);
  EXPECT_EQ(updateData(handle(), kTerminal, nullptr), -1);  // Refused before it is numbered.
  EXPECT_EQ(updateData(handle(), kPlayTask, &holey), -1);   // Its text could not be written.
  server().push(okAnswer(cseq));
  EXPECT_EQ(takeEvents(1), Events({{kOnTerminalList, "null"}}));

  std::promise<int> next;
  server().next([&](Peer& peer, const Request& request) {
    next.set_value(request.cseq);
    peer.send(okAnswer(request.cseq));
  });
  EXPECT_EQ(delData(handle(), kUser, 1), 0);
  // The busy list used up cseq + 1 and the unwritable task cseq + 2, while the null record took no
  // number.
  EXPECT_EQ(next.get_future().get(), cseq + 3);
}

TEST_F(Connection, MessagesArriveWholeHoweverTheyAreCut) {
  const std::string text =
      deletePush("01", 1) + setPush("<CapList><Cap id='2'/></CapList>") + deletePush("01", 3);
  const Events expected = {
      {kOnTerminalDeleted, "1"}, {kOnCaptureItem, "{id=2}"}, {kOnTerminalDeleted, "3"}};
  // The pairs are the text per frame and the bytes per write. (1000, 1) trickles in byte by byte,
  // (1, 1000) puts a single character into each frame, and with (13, 5) neither kind of cut lines
  // up with the messages.
  for (const auto& [frameSize, writeSize] :
       {std::pair(1000, 1000), {1000, 1}, {1, 1000}, {13, 5}}) {
    server().peer()->sendFragmented(text, frameSize, writeSize);
    EXPECT_EQ(takeEvents(3), expected);
  }
  // A frame's text ends at its first zero byte, and may be empty.
  for (const std::string& frame : {text.substr(0, 9) + "\0junk\r\n\r\n"s, ""s, text.substr(9)})
    server().push(frame);
  // With the junk behind the zero byte dropped, the three frames join into the original text
  // again.
  EXPECT_EQ(takeEvents(3), expected);
}

TEST_F(Connection, AnswersGetThroughASteadyStreamOfPushes) {
  // The type matches no callback, so the flood raises no events. The thread ends when sending
  // fails, which is why the run is stopped before the join.
  std::thread flood([peer = server().peer()] {
    const std::string pushes = serverFrame(repeat(deletePush("nobody's", 1), 20));
    while (peer->sendBytes(pushes)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
  for (int i = 0; i < 5; ++i) EXPECT_EQ(delData(handle(), kTerminal, i), 0);
  stopRunSystem(handle());
  EXPECT_TRUE(becomesUnknown(handle()));
  flood.join();
}

TEST_F(Connection, AnImpossibleSizeEndsTheRunAfterWhatCameBeforeIt) {
  for (const std::string& bytes :
       {"$$\1\0\0\4"s, serverFrame("SET\r\nContextLength: -1\r\n\r\n")}) {
    void* const h = newHandle();
    logIn(h);
    testing::internal::CaptureStdout();
    server().peer()->sendBytes(serverFrame(deletePush("01", 1)) + bytes +
                               serverFrame(deletePush("01", 2)));
    // The run has to be over before the output is collected, or the line it prints could be
    // missed.
    EXPECT_TRUE(becomesUnknown(h));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // The first deletion was complete before the bad size and is still reported. The second came
    // behind it and is lost with the run.
    EXPECT_EQ(takeEvents(), Events({{kOnTerminalDeleted, "1"}, {kOnStopped}}));
  }
}

// The server's header blocks are short. One far longer is dropped with its body, and the message
// behind it is read.
TEST_F(Connection, AMessageWithAHeaderBlockAbove64KiBIsDroppedWithOneLine) {
  // A single value of 65536 characters takes the block past 64 KiB.
  const std::string lines = "SET MZR/1.0\r\nData: " + std::string(64 * 1024, 'x') + "\r\n";
  testing::internal::CaptureStdout();
  EXPECT_EQ(eventsOf(message(lines, "<CapList><Cap id='1'/></CapList>") +
                     setPush("<CapList><Cap id='2'/></CapList>")),
            Events({{kOnCaptureItem, "{id=2}"}}));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// A body that is announced longer than any message may be is counted off as it comes, across as
// many frames as it takes, and the message behind it is read.
TEST_F(Connection, AMessageWhoseBodyIsAnnouncedAbove64MiBIsDroppedWithOneLine) {
  constexpr std::size_t kPiece = std::size_t{1} << 20;
  const std::string piece = serverFrame(std::string(kPiece, 'b'));
  testing::internal::CaptureStdout();
  const auto peer = server().peer();
  // 67108865 is 64 MiB and one byte. The 64 pieces of 1 MiB leave exactly one b to count off, so a
  // count wrong by one would spoil the push behind it.
  peer->send("SET MZR/1.0\r\nData: CapList\r\nContextLength: 67108865\r\n\r\n");
  for (int i = 0; i < 64; ++i) peer->sendBytes(piece);
  peer->send("b" + setPush("<CapList><Cap id='2'/></CapList>"));
  EXPECT_EQ(takeEvents(1), Events({{kOnCaptureItem, "{id=2}"}}));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

TEST_F(Connection, ACallbackMayMakeRequestsButCannotWaitForThem) {
  std::vector<int> results;
  reactWith([&](const Event& event) {
    // A list answers through its callback, so asking for one returns 0 at once. A deletion has to
    // wait for its answer, which it cannot do in here, and returns 4.
    if (event.type == kOnTerminalList) results.push_back(getDataList(handle(), kUser));
    if (event.type == kOnUserList) results.push_back(delData(handle(), kSchemeData, 6));
  });
  ASSERT_EQ(getDataList(handle(), kTerminal), 0);
  // The deletion was sent all the same, and its answer is still handled.
  EXPECT_EQ(takeEvents(3),
            Events({{kOnTerminalList, "null"}, {kOnUserList, "null"}, {kOnSchemeDeleted, "6"}}));
  EXPECT_EQ(results, std::vector({0, 4}));
}

TEST_F(Connection, RacingThreadsEachGetTheirOwnAnswer) {
  // The answer takes its id from the number in the request's name, multiples of 3 are refused, and
  // a push with id 999 follows in both cases. So tag 101 must end with id 101, and tag 102 with
  // result 1 and an id still at -1.
  server().always(Kind::kOther, [](Peer& peer, const Request& request) {
    const int tag = numberAfter("name=\"", request.text);
    const std::string answer = okAnswer(request.cseq, "<Region id='" + std::to_string(tag) + "'/>");
    peer.send((tag % 3 == 0 ? errorAnswer(request.cseq) : answer) + setPush("<Region id='999'/>"));
  });
  const auto addRegions = [&](int first) {
    for (int tag = first; tag < first + 50; ++tag) {
      ZTRegion region = korvuNewRegion();
      region.id = -1;
      setText(region.name, std::to_string(tag));
      EXPECT_EQ(whenFree(add(kRegion, &region)), tag % 3 == 0 ? 1 : 0);
      EXPECT_EQ(region.id, tag % 3 == 0 ? -1 : tag);
    }
  };
  const std::jthread threads[] = {std::jthread(addRegions, 100), std::jthread(addRegions, 200),
                                  std::jthread(addRegions, 300)};
}

TEST_F(Connection, NullKeepsACallbackExceptThoseOfTheClientTask) {
  for (const int type : {kOnTerminalDeleted, kOnClientTaskSeek})
    EXPECT_EQ(setCallbackHandle(handle(), type, nullptr), 0);
  EXPECT_EQ(eventsOf(deletePush("01", 1) + setPush("<Seek Data='Helped' Id='1'/>", "Seek")),
            Events({{kOnTerminalDeleted, "1"}}));
}

using Cut = HostTest;

// An answer and a push. Requests need no login, which spares each cut the wait for one.
TEST_F(Cut, AtEveryByteGivesATrueResultAndOneStoppedCallback) {
  const auto answer = [](int cseq) { return serverFrame(okAnswer(cseq, "<User id='5'/>")); };
  const std::string push = serverFrame(deletePush("01", 7));
  // whole starts at 1 to let the loop begin and is then set to the real length. The answer's size
  // varies with the digits of its number, so the server's script measures it.
  for (std::size_t cut = 0, whole = 1; cut <= whole; ++cut) {
    Watched<std::size_t> answerSize;
    server().always(Kind::kOther, [&, cut](Peer& peer, const Request& request) {
      answerSize.change([&](std::size_t& size) { size = answer(request.cseq).size(); });
      peer.sendBytes((answer(request.cseq) + push).substr(0, cut));
      peer.hangUp();
    });
    void* const h = newHandle();
    ASSERT_EQ(runSystem(h), 0);
    ZTUser user = korvuNewUser();
    // Keeps the result of the last attempt, which is the one the server has seen, as the retries
    // end there.
    int result = -1;
    // Until it has connected, and while a login is pending, nothing is sent.
    ASSERT_TRUE(
        eventually([&] { return result = addData(h, kUser, &user), answerSize.get() != 0; }));
    ASSERT_TRUE(becomesUnknown(h));

    whole = answerSize.get() + push.size();
    // If the answer had 100 bytes, a cut at 99 would give result 4 and leave the id at -1, and a
    // cut at 100 would give 0 and id 5. The deletion is reported once the push is whole too.
    const bool answered = cut >= answerSize.get();
    Events expected;
    if (answered) expected.push_back({kOnUserItem, "{id=5 lv=1}"});
    if (cut >= whole) expected.push_back({kOnTerminalDeleted, "7"});
    expected.push_back({kOnStopped});
    EXPECT_EQ(result, answered ? 0 : 4) << cut;
    EXPECT_EQ(user.id, answered ? 5 : -1) << cut;
    EXPECT_EQ(takeEvents(), expected) << cut;
  }
}

}  // namespace
}  // namespace korvu::test
