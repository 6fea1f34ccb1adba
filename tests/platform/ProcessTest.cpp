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
  // The state of each process of that name, as the system lists it: "Z" for a zombie.
  const auto states = [&] {
    const std::string listing =
        test::runShell("cat /proc/[0-9]*/stat 2>/dev/null; true", scratch.path());
    const std::string mark = "(" + name + ") ";
    std::string found;
    for (std::size_t at = listing.find(mark); at != listing.npos; at = listing.find(mark, at + 1))
      found += listing[at + mark.size()];
    return found;
  };

  for (const std::string& other : {"p" + name.substr(1), name.substr(0, 5), name + "x"})
    killProcessesByName(other);
  // A process that was ended stays listed until it is collected, but only as a zombie.
  const std::string living = states();
  EXPECT_TRUE(!living.empty() && living.find('Z') == living.npos) << living;
  killProcessesByName(name);
  EXPECT_TRUE(test::eventually([&] { return states().empty(); }));
}

}  // namespace
}  // namespace korvu::platform
