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
