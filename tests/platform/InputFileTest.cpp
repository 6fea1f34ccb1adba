#include "platform/InputFile.h"

#include <gtest/gtest.h>

#include "support/ScratchDirectory.h"

namespace korvu::platform {
namespace {

TEST(InputFile, ReadsBeyondFourGibibytes) {
  constexpr std::int64_t kFar = (std::int64_t{1} << 32) + 10;
  const test::ScratchDirectory directory;
  const std::string path = directory.write("large.mp3", "head");
  {
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(kFar);
    file << "far end";
  }
  InputFile file(path.c_str());
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.size(), kFar + 7);
  char bytes[16] = {};
  EXPECT_EQ(file.readAt(kFar, bytes), 7u);
  EXPECT_STREQ(bytes, "far end");
  EXPECT_EQ(file.readAt(0, {bytes, 4}), 4u);
  EXPECT_EQ(std::string_view(bytes, 4), "head");
}

}  // namespace
}  // namespace korvu::platform
