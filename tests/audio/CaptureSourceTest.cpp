#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/CaptureRig.h"
#include "audio/ZTMp3LoopbackRecordingSource.h"
#include "support/Sound.h"
#include "support/TestClock.h"

namespace korvu {
namespace {

using test::CaptureRig;
using test::HandFed;
using Samples = std::vector<std::int16_t>;

/// Samples `from` up to `to` of a 438 Hz tone.
Samples tone(int rate, int from, int to) {
  Samples samples;
  for (int i = from; i < to; ++i) {
    samples.push_back(
        static_cast<std::int16_t>(16000 * std::sin(2 * std::numbers::pi * 438 * i / rate)));
  }
  return samples;
}

TEST(CaptureSource, TheMicrophoneGivesWholeBlocksAndNothingFromAroundAPause) {
  CaptureRig<HandFed<ZTWaveInSource>> rig;
  ASSERT_EQ(rig.open(), 0);
  rig.source.feed(Samples(600, 111));
  rig.paused = true;
  rig.source.feed(Samples(600, 222));
  rig.paused = false;

  rig.source.feed(Samples(504, 0));
  EXPECT_EQ(rig.source.readFrame(), 1);
  EXPECT_EQ(*rig.length, 0);
  rig.source.feed(Samples(1, 0));
  EXPECT_EQ(rig.source.readFrame(), 31562);
  EXPECT_EQ(std::string(*rig.buffer + 12, *rig.length - 12), std::string(256, '\0'));
}

TEST(CaptureSource, LoopbackPushesEveryBlockOfAnyPacketUnlessPaused) {
  CaptureRig<HandFed<ZTLoopbackRecordingSource>> rig;
  ASSERT_EQ(rig.open(), 0);
  rig.source.feed(Samples(480, 111));
  rig.paused = true;
  rig.source.feed(Samples(4800, 222));
  rig.paused = false;
  EXPECT_EQ(rig.frames(), "");

  rig.source.feed(tone(48000, 0, 20'000));
  ASSERT_EQ(rig.open(), 0);
  rig.source.feed(tone(48000, 20'000, 50'500));  // More than the ring holds.
  EXPECT_EQ(rig.source.devicesOpened, 1);
  EXPECT_EQ(rig.frames().size(), 100u * 256);
  EXPECT_TRUE(test::isUnbrokenTone(test::decodeAdpcm(rig.frames(), 48000), 438, 1));
}

TEST(CaptureSource, TheDrainTakesItsWholeMeasureOrNothing) {
  CaptureRig<HandFed<ZTLoopbackRecordingSource>> rig;
  ASSERT_EQ(rig.open(), 0);
  rig.source.write(std::string(3200 + 3030, '\0').data(), 3200 + 3030);
  rig.source.drainRing();
  rig.source.drainRing();
  rig.source.pump();
  EXPECT_EQ(rig.frames().size(), 3u * 256);
}

TEST(CaptureSource, Mp3EncodesEverySampleOnceEvenWhenReopened) {
  test::FrozenClock clock;
  CaptureRig<HandFed<ZTMp3LoopbackRecordingSource>> rig;
  testing::internal::CaptureStdout();
  for (int second = 0; second < 3; ++second) {
    EXPECT_EQ(rig.open(), 0);
    rig.source.feed(tone(44100, second * 44100, (second + 1) * 44100));
    rig.frames();
  }
  clock.advance(std::chrono::seconds(1));
  rig.frames();
  rig.frames();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no ");
  EXPECT_EQ(rig.source.devicesOpened, 1);

  const std::string stream = rig.frames();
  EXPECT_EQ(stream.substr(0, 3), "\xff\xfb\xb0");  // MPEG-1 layer III, 192 kbit/s, 44100 Hz.
  const test::Sound sound = test::decodeMp3(stream);
  EXPECT_TRUE(test::isUnbrokenTone(sound, 438, 2.9));
  EXPECT_LE(sound.samples.size(), 3u * 44100);
}

// A second holds 38 of the encoder's frames of 1152 samples, less its delay.
TEST(CaptureSource, Mp3PushesWhatEachPacketCompletesWithoutBeingRead) {
  CaptureRig<HandFed<ZTMp3LoopbackRecordingSource>> rig;
  ASSERT_EQ(rig.open(), 0);
  rig.source.feed(tone(44100, 0, 44100));
  EXPECT_GE(rig.lengths().size(), 35u);
  EXPECT_EQ(rig.source.readFrame(), 1'000'000);
  EXPECT_EQ(*rig.length, 0);
  EXPECT_EQ(rig.frames().substr(0, 3), "\xff\xfb\xb0");
}

TEST(CaptureSource, Mp3HasRoomForWhatASuddenNoiseReleases) {
  CaptureRig<HandFed<ZTMp3LoopbackRecordingSource>> rig;
  ASSERT_EQ(rig.open(), 0);
  Samples bursts(44100);
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    if (i % 10'000 > 9000) bursts[i] = static_cast<std::int16_t>(i * i * 2654435761u >> 9);
  }
  rig.source.feed(bursts);
  rig.frames();
  int longest = 0;
  for (const int length : rig.lengths()) longest = std::max(longest, length);
  EXPECT_GT(longest, 960);
}

TEST(ToneJudge, NoticesAGapAWrongPitchAndAShortSound) {
  test::Sound sound{16000, 1, tone(16000, 0, 16000)};
  EXPECT_TRUE(test::isUnbrokenTone(sound, 438, 1));
  EXPECT_FALSE(test::isUnbrokenTone(sound, 439, 1));
  EXPECT_FALSE(test::isUnbrokenTone(sound, 438, 1.1));
  sound.samples.erase(sound.samples.begin() + 9000, sound.samples.begin() + 9505);
  EXPECT_FALSE(test::isUnbrokenTone(sound, 438, 0.9));
}

// These record from a real sound server.

TEST(LiveSound, TheMicrophoneIsRecordedAtTheRateThatWasSet) {
  test::requireSoundServer();
  for (const int rate : {16000, 44100}) {
    CaptureRig<ZTWaveInSource> rig;
    rig.source.setSampleRate(rate);
    ASSERT_EQ(rig.open(), 0);
    const std::string blocks = rig.waitForFrames((rate / 505 + 1) * 256);
    EXPECT_TRUE(test::isUnbrokenTone(test::decodeAdpcm(blocks, rate), test::kMicrophoneTone, 1));
  }
}

TEST(LiveSound, AnImpossibleRateDoesNotOpen) {
  test::requireSoundServer();
  for (const int rate : {0, -8000, 2'000'000'000}) {
    CaptureRig<ZTWaveInSource> rig;
    rig.source.setSampleRate(rate);
    EXPECT_EQ(rig.open(), -1) << rate;
  }
}

}  // namespace
}  // namespace korvu
