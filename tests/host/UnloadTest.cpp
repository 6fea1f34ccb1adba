// A program of its own, which is not linked to the library.

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>

#include "korvu/korvu.h"
#include "support/Environment.h"
#include "support/MediaPort.h"
#include "support/Sound.h"
#include "support/StandInServer.h"

namespace korvu::test {
namespace {

#define CALL(name) reinterpret_cast<decltype(&name)>(library.find(#name))

void loadStreamAndUnload(StandInServer& server, const std::atomic<int>& readNexts, TaskType type) {
  MediaPort port(MediaPort::Mode::kTcp);
  const int readNextsBefore = readNexts;
  const LoadedLibrary library(KORVU_LIBRARY);
  ASSERT_TRUE(library.find("initWSAStartup"));
  ASSERT_EQ(CALL(initWSAStartup)(), 0);
  // What prints a diagnostic has to be wound down too.
  setEnvironment("KORVU_CIPHER_KEY", "fifteen-letters");
  ASSERT_EQ(CALL(initNetSystem)(), nullptr);
  setEnvironment("KORVU_CIPHER_KEY", nullptr);
  void* const handle = CALL(initNetSystem)();
  ASSERT_EQ(CALL(setServerIpAndPort)(handle, "127.0.0.1", server.port()), 0);
  ASSERT_EQ(CALL(runSystem)(handle), 0);

  MZRFile file = {0, 0, "", 0, 0, KORVU_TEST_SOUNDS "/tone.mp3"};
  MZRTask task = korvuNewTask();
  task.type = type;
  task.sample = 16000;
  task.files = &file;
  task.fileCount = 1;
  ASSERT_TRUE(eventually([&] { return CALL(updateData)(handle, kClientTask, &task) == 0; }));
  server.push(port.order());
  ASSERT_NE(port.sound(1), "");
  // An application session hears the end of its file on its own thread, and asks for what follows.
  if (type == kTaskClientApp) {
    ASSERT_TRUE(eventually([&] { return readNexts > readNextsBefore; }));
  }

  ASSERT_EQ(CALL(stopRunSystem)(handle), 0);
  ASSERT_EQ(CALL(uninitWSAStartup)(), 0);
}

TEST(Unloading, AHundredTimesLeavesNothingBehind) {
  constexpr int kRounds = 100;
  constexpr TaskType kTypes[] = {kTaskClientCapture, kTaskClientFile, kTaskClientApp};
  requireSoundServer();
  // Wine's own libraries lose handles when they are unloaded, so they stay.
  const LoadedLibrary system[] = {LoadedLibrary("dbghelp.dll"), LoadedLibrary("ole32.dll"),
                                  LoadedLibrary("winmm.dll")};
  std::atomic<int> readNexts = 0;
  StandInServer server(StandInServer::Log::kOff);
  server.always(StandInServer::Kind::kOther, [&](Peer& peer, const Request& request) {
    readNexts += request.text.find(R"(Option="ReadNext")") != std::string::npos;
    answering()(peer, request);
  });
  const auto footprintAfter = [&](int rounds) {
    for (int i = 0; i < rounds && !testing::Test::HasFailure(); ++i) {
      loadStreamAndUnload(server, readNexts, kTypes[i % std::size(kTypes)]);
      EXPECT_FALSE(LoadedLibrary::isLoaded(KORVU_LIBRARY));
    }
    EXPECT_TRUE(eventually([&] { return server.openConnections() == 0; }));
    return measureFootprint();
  };
  const Footprint before = footprintAfter(3);
  const Footprint after = footprintAfter(kRounds);
  // The server's last threads may or may not have gone yet. A leak would show a hundred times.
  EXPECT_LT(after.threads - before.threads, 10);
  EXPECT_LT(after.descriptors - before.descriptors, 10);
  EXPECT_LT(after.heapKiB - before.heapKiB, kRounds);
}

}  // namespace
}  // namespace korvu::test
