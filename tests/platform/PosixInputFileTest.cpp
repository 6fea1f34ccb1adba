#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "platform/InputFile.h"
#include "support/ScratchDirectory.h"

namespace korvu::platform {
namespace {

TEST(InputFile, RefusesWhatCouldBlockOrNeverEnd) {
  const test::ScratchDirectory directory;
  const std::string fifo = directory.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(InputFile(fifo.c_str()).isOpen());
  EXPECT_FALSE(InputFile("/dev/zero").isOpen());
}

TEST(InputFile, IsNotInherited) {
  const test::ScratchDirectory directory;
  const InputFile file(directory.write("private.mp3", "x").c_str());
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(std::system("! ls -l /proc/self/fd | grep private.mp3"), 0);
}

}  // namespace
}  // namespace korvu::platform
