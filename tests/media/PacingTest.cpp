#include <future>

#include "support/CenterTest.h"
#include "support/MediaTest.h"

namespace korvu::test {
namespace {

using namespace std::chrono_literals;

class Pacing : public MediaTest<LoggedInCenterTest> {
 protected:
  /// Moves the clock in steps, so that a sender that wants to run ahead has every chance to.
  void pass(std::chrono::milliseconds time) {
    for (; time > 0ms; time -= 2ms) {
      clock_.advance(2ms);
      std::this_thread::sleep_for(1ms);
    }
  }

  std::size_t framesAfter(std::size_t atLeast) {
    udp_.sound(atLeast * kFrameBytes);
    settle();
    return udp_.sound().size() / kFrameBytes;
  }
};

TEST_F(Pacing, FramesLeaveInRealTimeAndNeitherAPauseNorIdlingIsMadeUpFor) {
  startTask(kTaskClientFile, {fileOf('a', 4), fileOf('b', 100)});
  statesAfter(udp_.order());
  EXPECT_EQ(framesAfter(1), 1u);
  pass(26ms);
  EXPECT_EQ(framesAfter(1), 1u);
  pass(2ms);
  EXPECT_EQ(framesAfter(2), 2u);
  for (int resumes = 0; resumes < 3; ++resumes) {
    ASSERT_EQ(PlayClientMedia(handle()), 0);  // It plays already, and keeps its pace.
    pass(2ms);
  }
  EXPECT_EQ(framesAfter(2), 2u);

  ASSERT_EQ(SuspendClientMedia(handle()), 0);
  advance(5);
  EXPECT_EQ(framesAfter(2), 2u);
  ASSERT_EQ(PlayClientMedia(handle()), 0);
  EXPECT_EQ(framesAfter(3), 3u);
  pass(20ms);
  EXPECT_EQ(framesAfter(3), 3u);

  pass(8ms);
  framesAfter(4);
  pass(30ms);
  takeEvents(1);  // The end of the file.
  advance(10);
  ASSERT_EQ(PlayClientMediaFileID(handle(), 1), 0);
  pass(40ms);
  EXPECT_LE(framesAfter(5), 6u);
}

TEST_F(Pacing, OnlyAnApplicationSessionTakesABudgetOrAsksBeforeSelectingAFile) {
  startTask(kTaskClientFile, {fileOf('a', 100)});
  statesAfter(udp_.order());
  statesAfter(setPush("<AudioData DataLen='100000'/>", "AudioData"));
  pass(20ms);
  EXPECT_EQ(framesAfter(1), 1u);
  EXPECT_EQ(center_->selectClientMediaFile(0), 0);
  EXPECT_EQ(server().requests().size(), 1u);

  startTask(kTaskClientApp, {fileOf('b', 100)});
  statesAfter(udp_.order());
  EXPECT_EQ(center_->selectClientMediaFile(0), 0);
  EXPECT_TRUE(server().lastRequest().ends_with(R"(<AppSession Option="Next" />)"));
}

TEST_F(Pacing, ABudgetEndsWithTheFrameThatPassesIt) {
  startTask(kTaskClientApp, {fileOf('a', 100)});
  statesAfter(udp_.order());
  framesAfter(1);
  // It cuts the first run short, after one frame, and adds a run of one frame.
  statesAfter(setPush("<AudioData DataLen='0'/>", "AudioData"));
  pass(40ms);
  EXPECT_EQ(framesAfter(2), 2u);
  statesAfter(setPush("<AudioData DataLen='834'/>", "AudioData"));
  eventually([&] { return pass(2ms), udp_.sound().size() >= 5 * kFrameBytes; });
  pass(40ms);
  EXPECT_EQ(framesAfter(5), 5u);
}

// The server hears a file asked for during a run of the bytes that it granted only once that run is
// done: first all of the run's frames, then the request for what follows. A stop does not wait.
TEST_F(Pacing, AnApplicationSessionTakesTheHostsChoiceOnceItsRunIsDone) {
  startTask(kTaskClientApp, {fileOf('a', 100), fileOf('b', 100)});
  // Each file index, and each request for what follows, with the frames sent before it.
  Watched<std::vector<std::string>> heard;
  const auto hear = [&](const std::string& what) {
    const std::string marks = marksOf(udp_.finalSound());
    heard.change([&](auto& all) { all.push_back(what + " after " + marks); });
  };
  reactWith([&](const Event& event) {
    if (event.type == kOnClientTaskFileIndex) hear("index " + event.arguments);
  });
  server().always(Kind::kOther, [&](Peer& peer, const Request& request) {
    if (request.text.find(R"(Option="ReadNext")") != std::string::npos) hear("ReadNext");
    answering()(peer, request);
  });
  const auto passUntil = [&](auto holds) { return eventually([&] { return pass(2ms), holds(); }); };

  statesAfter(udp_.order());
  framesAfter(1);
  // The first run takes on a budget of two frames, and so sends three; a second run of three
  // follows.
  statesAfter(setPush("<AudioData DataLen='834'/>", "AudioData"));
  EXPECT_EQ(PlayClientMediaFileID(handle(), 1), 0);
  EXPECT_EQ(PlayClientMediaNext(handle()), 0);
  EXPECT_TRUE(passUntil([&] { return !heard.get().empty(); }));
  EXPECT_TRUE(passUntil([&] { return udp_.sound().size() >= 6 * kFrameBytes; }));
  pass(40ms);
  EXPECT_EQ(marksOf(udp_.finalSound()), "aaabbb");
  EXPECT_EQ(heard.get(), std::vector<std::string>({"index 0 after aaa", "ReadNext after aaa"}));

  statesAfter(setPush("<AudioData DataLen='100000'/>", "AudioData"));
  udp_.sound(7 * kFrameBytes);
  EXPECT_EQ(PlayClientMediaNext(handle()), 0);
  EXPECT_EQ(statesAfter(stopOrder()), mediaState(kMediaStopped));
  stopHandles();  // With the clock standing still.
  EXPECT_EQ(marksOf(udp_.finalSound()), "aaabbbb");
  EXPECT_EQ(heard.get().size(), 2u);
}

TEST_F(Pacing, ABusyReadNextIsGivenUpAfter20Seconds) {
  startTask(kTaskClientApp, {fileOf('a', 1)});
  server().next(stalling());
  ASSERT_EQ(getDataList(handle(), kUser), 0);
  server().push(udp_.order());
  // Each attempt takes a CSeq.
  const auto triesAgain = [&] {
    const int before = center_->nextCSeq();
    pass(100ms);
    return center_->nextCSeq() > before + 2;
  };
  EXPECT_TRUE(eventually(triesAgain));
  advance(21);
  EXPECT_FALSE(triesAgain());
}

// With the clock standing still, the connect would never give up by itself.
TEST_F(Pacing, StoppingTheTaskInterruptsTheOpeningOfItsChannel) {
  const BlackHole hole;
  startTask(kTaskClientFile, {fileOf('a', 1)});
  server().push(
      setPush("<ClientTask SocketMode='TCP' Server='" + std::to_string(hole.port()) + "'/>",
              "ClientTask") +
      deletePush("01", 1));
  std::atomic<bool> handled = false;
  std::jthread stopper([&] {
    eventually([&] { return updateData(handle(), kClientTaskEnd, nullptr), handled.load(); });
  });
  EXPECT_EQ(takeEvents(1), Events({{kOnTerminalDeleted, "1"}}));
  handled = true;
}

}  // namespace
}  // namespace korvu::test
