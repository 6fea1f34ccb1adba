#include "support/MediaTest.h"
#include "support/Sound.h"

namespace korvu::test {
namespace {

class LiveSound : public MediaTest<LoggedInTest> {
 protected:
  LiveSound() { requireSoundServer(); }

  static MZRTask taskWith(int elm, int sample) {
    MZRTask task = korvuNewTask();
    task.elm = static_cast<std::uint8_t>(elm);
    task.sample = static_cast<std::uint16_t>(sample);
    return task;
  }

  /// Judges the first second and a bit that arrives.
  static testing::AssertionResult carriesAdpcm(const MediaPort& port, int rate, int tone) {
    const std::size_t bytes = (rate / 505 + 2) * 256;
    return isUnbrokenTone(decodeAdpcm(port.sound(bytes).substr(0, bytes), rate), tone, 1);
  }
};

TEST_F(LiveSound, ACaptureOrderSendsTheMicrophoneAndIsNotTheTasksToStop) {
  startTask(kTaskClientCapture, {}, taskWith(0, 8000));
  ASSERT_EQ(statesAfter(udp_.order()), mediaState(kMediaStarted));
  ASSERT_EQ(statesAfter(tcp_.order("CAPTURE", "Samplerate='16000'")), mediaState(kMediaStarted));
  EXPECT_EQ(stopTask(), 0);
  EXPECT_EQ(statesAfter(stopOrder()), mediaState(kMediaStopped));
  EXPECT_TRUE(carriesAdpcm(tcp_, 16000, kMicrophoneTone));

  // It names no SocketMode, and still closes the TCP channel.
  EXPECT_EQ(statesAfter(stopOrder("CAPTURE")), mediaState(kMediaStopped));
  tcp_.finalSound();
}

TEST_F(LiveSound, AMicrophoneTaskRunsOnTheTalkChannelUntilItIsReplacedOrStopped) {
  startTask(kTaskClientCapture, {}, taskWith(0, 22050));
  ASSERT_EQ(statesAfter(udp_.order()), mediaState(kMediaStarted));
  EXPECT_EQ(SendClientCaptureData(handle(), "x", 1), 0);
  EXPECT_EQ(SuspendClientMedia(handle()), -1);
  EXPECT_TRUE(carriesAdpcm(udp_, 22050, kMicrophoneTone));
  for (const auto& datagram : udp_.packets()) EXPECT_EQ(datagram.bytes.size(), 12u + 256);

  const std::function<void()> endings[] = {
      [&] { statesAfter(stopOrder()); },
      [&] { stopTask(); },
      [&] {
        startTask(kTaskClientFile, {fileOf('a', 100)});
        statesAfter(udp_.order());
      },
  };
  for (const auto& end : endings) {
    MediaPort port(MediaPort::Mode::kTcp);
    ASSERT_EQ(statesAfter(port.order()), mediaState(kMediaStarted));
    port.sound(1);
    end();
    port.finalSound();
  }
}

TEST_F(LiveSound, AMicrophoneThatCannotBeOpenedIsReportedAsFailed) {
  EXPECT_EQ(statesAfter(udp_.order("CAPTURE", "Samplerate='0'")), mediaState(kMediaFailed));
}

#ifdef KORVU_LOOPBACK_IS_REFUSED

TEST_F(LiveSound, ALoopbackThatCannotBeSetUpIsReportedAsFailed) {
  for (const TaskType type : {kTaskClientCapture, kTaskClientFile}) {
    startTask(type, {"unused"}, taskWith(1, 0));
    EXPECT_EQ(statesAfter(udp_.order()), mediaState(kMediaFailed));
  }
}

#else

TEST_F(LiveSound, ThePlaybackIsSentAsAdpcm) {
  startTask(kTaskClientCapture, {}, taskWith(1, 0));
  ASSERT_EQ(statesAfter(udp_.order()), mediaState(kMediaStarted));
  EXPECT_TRUE(carriesAdpcm(udp_, 48000, kPlaybackTone));
}

TEST_F(LiveSound, ThePlaybackIsSentAsMp3ThroughSteering) {
  startTask(kTaskClientFile, {}, taskWith(1, 0));
  EXPECT_EQ(statesAfter(tcp_.order()), mediaState(kMediaFailed));

  constexpr std::size_t kBytesPerSecond = 192000 / 8;
  startTask(kTaskClientFile, {"unused"}, taskWith(1, 0));
  ASSERT_EQ(statesAfter(udp_.order()), mediaState(kMediaStarted));
  udp_.sound(kBytesPerSecond / 2);
  EXPECT_EQ(PlayClientMediaPrev(handle()), 0);
  EXPECT_EQ(PlayClientMediaFile(handle(), "unused"), 0);
  const Sound sound = decodeMp3(udp_.sound(kBytesPerSecond * 3 / 2));
  EXPECT_EQ(sound.rate, 44100);
  EXPECT_TRUE(isUnbrokenTone(sound, kPlaybackTone, 1.3));
}

#endif

}  // namespace
}  // namespace korvu::test
