#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "audio/CaptureRig.h"
#include "audio/ZTWebRtcWaveInSource.h"
#include "support/Sound.h"
#include "support/TestClock.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;
using Samples = std::vector<std::int16_t>;

constexpr int kRate = 16000;
constexpr int kSeconds = 12;
// What the canceller may take to find the echo.
constexpr int kSettlingSeconds = 2;
// The noise floor of a real microphone; a canceller fed pure echo with none can diverge unseen.
constexpr double kMicrophoneNoise = 30;

/// The level of each whole second from `from` on, in dB.
std::vector<double> levelsOfEachSecondDb(std::span<const std::int16_t> samples, std::size_t from) {
  std::vector<double> levels;
  for (std::size_t start = from; start + kRate <= samples.size(); start += kRate) {
    double energy = 1;
    for (const double sample : samples.subspan(start, kRate)) energy += sample * sample;
    levels.push_back(10 * std::log10(energy));
  }
  return levels;
}

/// The loudspeaker plays bursts of noise, and the microphone hears them 40 ms later above a noise
/// of its own. Returns by how many dB the source turns each second down once it has settled.
std::vector<double> attenuations(bool playbackIsKnown) {
  constexpr int kPacket = 128;
  constexpr int kPackets = kSeconds * kRate / kPacket;
  constexpr std::size_t kEchoDelay = 640;
  std::mt19937 random;
  std::normal_distribution hiss(0.0, kMicrophoneNoise);
  Samples playback(kPackets * kPacket);
  Samples microphone(kEchoDelay);
  double noise = 0;
  for (std::size_t i = 0; i < playback.size(); ++i) {
    noise = 0.8 * noise + std::uniform_real_distribution(-3000.0, 3000.0)(random);
    if (i % 8000 < 6000) playback[i] = static_cast<std::int16_t>(noise);
    microphone.push_back(static_cast<std::int16_t>(playback[i] / 2 + hiss(random)));
  }

  test::FrozenClock clock;
  test::CaptureRig<test::HandFed<ZTWebRtcWaveInSource>> rig;
  EXPECT_EQ(rig.open(), 0);
  testing::internal::CaptureStdout();
  for (int i = 0; i < kPackets; ++i, clock.advance(8ms)) {
    if (playbackIsKnown) {
      rig.source.writePlayback(reinterpret_cast<const char*>(&playback[i * kPacket]), 2 * kPacket);
    }
    rig.source.feed({&microphone[i * kPacket], kPacket});
    rig.frames();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "no ace ");

  // The source leaves out the first 100 ms.
  constexpr std::size_t kLeftOut = 1600;
  const Samples heard = test::decodeAdpcm(rig.frames(), kRate).samples;
  EXPECT_EQ(heard.size(), (kPackets * kPacket - kLeftOut) / 505 * 505);
  const std::size_t settled = kSettlingSeconds * kRate;
  const std::vector<double> before = levelsOfEachSecondDb(microphone, settled + kLeftOut);
  const std::vector<double> after = levelsOfEachSecondDb(heard, settled);
  std::vector<double> attenuations;
  for (std::size_t second = 0; second < std::min(before.size(), after.size()); ++second)
    attenuations.push_back(before[second] - after[second]);
  EXPECT_EQ(attenuations.size(), kSeconds - kSettlingSeconds - 1u);
  return attenuations;
}

TEST(EchoCancelling, RemovesTheEchoOfThePlaybackAndNothingElseInEverySecond) {
  for (const double decibels : attenuations(true)) EXPECT_GT(decibels, 15);
  for (const double decibels : attenuations(false)) EXPECT_NEAR(decibels, 0, 1);
}

}  // namespace
}  // namespace korvu
