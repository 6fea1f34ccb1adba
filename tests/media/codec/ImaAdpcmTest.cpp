#include "media/codec/ImaAdpcm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "support/Sound.h"

namespace korvu {
namespace {

using Samples = std::vector<std::int16_t>;

std::string encode(const Samples& pcm) {
  std::string blocks(pcm.size() / 505 * 256, '?');
  auto* bytes = reinterpret_cast<std::uint8_t*>(blocks.data());
  ImaAdpcmState state;
  for (std::size_t i = 0; i < pcm.size() / 505; ++i) {
    EXPECT_EQ(imaAdpcmEncodeBlock(&pcm[i * 505], bytes + i * 256, &state), 505);
  }
  return blocks;
}

Samples decode(const std::string& blocks) {
  Samples pcm(blocks.size() / 256 * 505);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(blocks.data());
  for (std::size_t i = 0; i < blocks.size() / 256; ++i) {
    EXPECT_EQ(imaAdpcmDecodeBlock(bytes + i * 256, &pcm[i * 505]), 505);
  }
  return pcm;
}

TEST(ImaAdpcm, AnOutsideDecoderHearsWhatWasEncoded) {
  Samples pcm(20 * 505);
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const auto time = static_cast<double>(i);
    pcm[i] = static_cast<std::int16_t>(3 * time * std::sin(time / 10));
  }
  const std::string blocks = encode(pcm);
  const Samples heard = test::decodeAdpcm(blocks, 16000).samples;

  ASSERT_EQ(heard, decode(blocks));
  // A step index that started afresh in each block would miss by thousands there.
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    ASSERT_NEAR(heard[i], pcm[i], i % 505 == 0 ? 0 : 800) << i;
  }
}

TEST(ImaAdpcm, EveryStepSizeDecodesAsAnOutsideDecoderHasIt) {
  std::mt19937 random;
  std::string blocks;
  for (char index = 0; index <= 88; ++index) {
    // The first code adds the whole step; the others are too small to reach the limits.
    blocks += {0, -0x40, index, 0, 0x04};
    for (int i = 5; i < 256; ++i) blocks += static_cast<char>(i < 20 ? 0x08 : random() & 0xbb);
  }
  EXPECT_EQ(decode(blocks), test::decodeAdpcm(blocks, 16000).samples);
}

TEST(ImaAdpcm, BlocksHaveTheirFixedBytes) {
  Samples pcm(505);
  EXPECT_EQ(encode(pcm), std::string(256, '\0'));
  std::ranges::copy(Samples{-2, 100, -100, -21, -25}, pcm.begin());
  EXPECT_EQ(encode(pcm).substr(0, 6), std::string("\xfe\xff\x00\x00\xf7\x90", 6));
}

TEST(ImaAdpcm, FullScaleSaturatesEvenlyAndAWildStepIndexIsLimited) {
  Samples square(505);
  for (std::size_t i = 0; i < square.size(); ++i) square[i] = i / 50 % 2 ? -32768 : 32767;
  std::string block = encode(square);
  EXPECT_EQ(std::ranges::min(decode(block)), -32767);

  block[2] = 88;
  const Samples limit = decode(block);
  block[2] = '\xff';
  EXPECT_EQ(decode(block), limit);
}

}  // namespace
}  // namespace korvu
