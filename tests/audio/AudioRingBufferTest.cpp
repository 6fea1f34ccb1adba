#include "audio/AudioRingBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace korvu {
namespace {

TEST(AudioRingBuffer, KeepsTheNewestBytesInOrderWhateverTheLengths) {
  std::mt19937 random;
  for (const int capacity : {0, 1, 16}) {
    AudioRingBuffer ring(capacity);
    std::string expected;
    for (int turn = 0; turn < 2000; ++turn) {
      const int length = std::uniform_int_distribution(-2, turn % 10 ? 12 : 40)(random);
      std::string bytes(std::max(length, 0), '\0');
      if (random() % 2) {
        for (char& byte : bytes) byte = static_cast<char>(random());
        ASSERT_EQ(ring.write(bytes.data(), length), std::ssize(bytes));
        expected += bytes;
        expected.erase(0, std::max<std::ptrdiff_t>(std::ssize(expected) - capacity, 0));
      } else {
        const std::string oldest = expected.substr(0, bytes.size());
        bytes.resize(ring.read(bytes.data(), length));
        ASSERT_EQ(bytes, oldest);
        expected.erase(0, oldest.size());
      }
      ASSERT_EQ(ring.used(), std::ssize(expected));
      ASSERT_EQ(ring.freeSpace(), capacity - std::ssize(expected));
    }
  }
}

}  // namespace
}  // namespace korvu
