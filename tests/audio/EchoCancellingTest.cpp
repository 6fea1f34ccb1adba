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

double levelOfLastSecondDb(const Samples& samples) {
  double energy = 1;
  for (const double sample : std::span(samples).last(16000)) energy += sample * sample;
  return 10 * std::log10(energy);
}

/// The loudspeaker plays bursts of noise, and the microphone hears them 40 ms later. Returns by how
/// many dB the source turns them down.
double attenuation(bool playbackIsKnown) {
  constexpr int kPacket = 128;
  constexpr int kPackets = 600;
  std::mt19937 random;
  Samples playback(kPackets * kPacket);
  Samples microphone(640);
  double noise = 0;
  for (std::size_t i = 0; i < playback.size(); ++i) {
    noise = 0.8 * noise + std::uniform_real_distribution(-3000.0, 3000.0)(random);
    if (i % 8000 < 6000) playback[i] = static_cast<std::int16_t>(noise);
    microphone.push_back(static_cast<std::int16_t>(playback[i] / 2));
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

  const Samples heard = test::decodeAdpcm(rig.frames(), 16000).samples;
  EXPECT_EQ(heard.size(), (kPackets * kPacket - 1600u) / 505 * 505);  // All but the first 100 ms.
  return levelOfLastSecondDb(microphone) - levelOfLastSecondDb(heard);
}

TEST(EchoCancelling, RemovesTheEchoOfThePlaybackAndNothingElse) {
  EXPECT_GT(attenuation(true), 15);
  EXPECT_NEAR(attenuation(false), 0, 1);
}

}  // namespace
}  // namespace korvu
