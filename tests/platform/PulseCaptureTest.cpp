#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <future>

#include "platform/Event.h"
#include "platform/SoundCapture.h"
#include "support/ScratchDirectory.h"
#include "support/Shell.h"
#include "support/Sound.h"
#include "support/TestClock.h"

namespace korvu::platform {
namespace {

using namespace std::chrono_literals;

/// Sends the library to a socket of the test's own.
class PulseCapture : public testing::Test {
 protected:
  PulseCapture() {
    test::requireSoundServer();
    server = std::getenv("PULSE_SERVER");
    setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
  }
  ~PulseCapture() override { setenv("PULSE_SERVER", server.c_str(), 1); }

  std::unique_ptr<SoundCapture> start() {
    return captureMicrophone(
        16000,
        [this](auto) {
          heard.signal();
          throw std::runtime_error("must not end the capture");
        },
        [this] { return cancelled.load(); });
  }

  std::string control(const std::string& command) {
    return test::runShell("pactl --server=" + server + " " + command, scratch.path());
  }

  const test::ScratchDirectory scratch;
  const std::string socketPath = scratch.path() / "socket";
  std::string server;
  Event heard;
  std::atomic<bool> cancelled = false;
};

TEST_F(PulseCapture, GivesUpOnAServerThatNeverAnswersOrWhenCancelled) {
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{AF_UNIX, {}};
  socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 1), 0);

  test::FrozenClock clock;
  auto capture = std::async(std::launch::async, [this] { return start(); });
  const int connection = accept(listener, nullptr, nullptr);
  clock.advance(3s);
  EXPECT_EQ(capture.get(), nullptr);
  close(connection);

  // With the clock standing still, only the cancel can end this one.
  capture = std::async(std::launch::async, [this] { return start(); });
  const int second = accept(listener, nullptr, nullptr);
  cancelled = true;
  EXPECT_EQ(capture.get(), nullptr);
  close(second);
  close(listener);
}

TEST_F(PulseCapture, EndsAndDoesNotStartAgainOnceTheServerHasGone) {
  const std::string module =
      control("load-module module-native-protocol-unix auth-anonymous=1 socket=" + socketPath);
  auto capture = start();
  EXPECT_TRUE(heard.waitUntil(after(30s)) && heard.waitUntil(after(30s)));
  control("unload-module " + module);

  const test::FrozenClock noDeadlineHelps;
  capture.reset();
  EXPECT_EQ(start(), nullptr);
}

}  // namespace
}  // namespace korvu::platform
