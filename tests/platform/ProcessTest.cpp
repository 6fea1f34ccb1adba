#include "platform/Process.h"

#include <gtest/gtest.h>

#include "support/ScratchDirectory.h"
#include "support/Shell.h"
#include "support/Watched.h"

namespace korvu::platform {
namespace {

TEST(Processes, OnlyTheExactNameIsEndedAndNoZombieIsLeft) {
  const test::ScratchDirectory scratch;
  const test::WorkingDirectory inside(scratch.path());
  // A name of this run's own, as every process on the machine that has it will be ended.
  const std::string name = "P" + std::to_string(std::random_device()() % 100'000'000) + ".exe";
  std::filesystem::copy_file(KORVU_STAND_IN_PLAYER, name);
  const auto listener = test::TestSocket::listen();
  const auto child = startProcess(name, {name, "host", std::to_string(listener->port())});
  ASSERT_TRUE(child);
  const auto connection = listener->accept();
  const auto isListed = [&] {
    return test::runShell("cat /proc/[0-9]*/comm 2>/dev/null; true", scratch.path()).find(name) !=
           std::string::npos;
  };

  for (const std::string& other : {"p" + name.substr(1), name.substr(0, 5), name + "x"})
    killProcessesByName(other);
  EXPECT_TRUE(isListed());
  killProcessesByName(name);
  EXPECT_TRUE(test::eventually([&] { return !isListed(); }));
}

}  // namespace
}  // namespace korvu::platform
