#include <gtest/gtest.h>

#include "audio/CaptureRig.h"
#include "audio/ZTMp3LoopbackRecordingSource.h"
#include "support/Sound.h"

namespace korvu {
namespace {

// Wine refuses loopback at the last step of the set-up.
TEST(LiveSound, ALoopbackThatIsRefusedDoesNotOpen) {
  test::requireSoundServer();
  EXPECT_EQ(test::CaptureRig<ZTLoopbackRecordingSource>().open(), -1);
  EXPECT_EQ(test::CaptureRig<ZTMp3LoopbackRecordingSource>().open(), -1);
}

}  // namespace
}  // namespace korvu
