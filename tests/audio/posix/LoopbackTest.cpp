/*
 * Records the playback tone through each loopback source and checks that it decodes unbroken,
 * which takes a running sound server.
 */
#include <gtest/gtest.h>

#include "audio/CaptureRig.h"
#include "audio/ZTMp3LoopbackRecordingSource.h"
#include "support/Sound.h"

namespace korvu {
namespace {

TEST(LiveSound, LoopbackSendsTheFirstChannelAsAdpcmAt48000) {
  test::requireSoundServer();
  test::CaptureRig<ZTLoopbackRecordingSource> rig;
  // The blocks are decoded at 48000 below, so this rate must not change what is sent.
  rig.source.setSampleRate(44100);
  ASSERT_EQ(rig.open(), 0);
  const std::string blocks = rig.waitForFrames(100 * 256);
  EXPECT_TRUE(test::isUnbrokenTone(test::decodeAdpcm(blocks, 48000), test::kPlaybackTone, 1));
}

TEST(LiveSound, LoopbackSendsTheFirstChannelAsMp3) {
  test::requireSoundServer();
  test::CaptureRig<ZTMp3LoopbackRecordingSource> rig;
  ASSERT_EQ(rig.open(), 0);
  EXPECT_TRUE(
      test::isUnbrokenTone(test::decodeMp3(rig.waitForFrames(30'000)), test::kPlaybackTone, 1));
}

}  // namespace
}  // namespace korvu
