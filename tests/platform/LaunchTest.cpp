#include <gtest/gtest.h>

#include <string>

#include "support/ScratchDirectory.h"
#include "support/Shell.h"

namespace korvu::test {
namespace {

constexpr unsigned long kAddressesNotRandomized = 0x0040000;

// The suite starts every program with nothing in its address space placed at random, since this
// Wine, which has no preloader, maps its fixed areas only after the kernel has placed the heap: a
// heap that covers the shared user data, at 0x7ffe0000, ends the launch before its program starts,
// with status 1. A program started from here inherits the layout.
TEST(Launch, PlacesNothingAtRandom) {
  const ScratchDirectory scratch;
  const std::string personality = runShell("cat /proc/self/personality", scratch.path());
  EXPECT_TRUE(std::stoul(personality, nullptr, 16) & kAddressesNotRandomized) << personality;
}

}  // namespace
}  // namespace korvu::test
