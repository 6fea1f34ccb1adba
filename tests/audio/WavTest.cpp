/*
 * Puts small RIFF files, and one tone made by sox, through both WAV readers. MZRWavSource hands
 * out ADPCM blocks through the buffer and length given to open, one for each readFrame until -1,
 * while CWaveReader loads the data bytes whole. Hand-built files share one name, so each is read
 * before the next is written.
 */
#include <gtest/gtest.h>

#include "audio/CWaveReader.h"
#include "audio/MZRWavSource.h"
#include "support/ScratchDirectory.h"
#include "support/Shell.h"
#include "support/Sound.h"

namespace korvu {
namespace {

using test::littleEndian;
using test::riffChunk;

// Mono with 16 bits, hence 2 bytes a sample and 2 * rate bytes a second. Tag 1 is PCM.
std::string formatChunk(std::uint32_t rate, int tag = 1, const std::string& extension = "") {
  return riffChunk("fmt ", littleEndian(tag, 2) + littleEndian(1, 2) + littleEndian(rate, 4) +
                               littleEndian(2 * rate, 4) + littleEndian(2, 2) +
                               littleEndian(16, 2) + extension);
}

class Wav : public testing::Test {
 protected:
  std::string write(const std::string& chunks, const char* form = "WAVE") {
    return scratch.write("sound.wav", riffChunk("RIFF", form + chunks));
  }
  int open(const std::string& path) { return source.open(path.c_str(), 3, &buffer, &length); }

  const test::ScratchDirectory scratch;
  MZRWavSource source;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
};

TEST_F(Wav, AFileBecomesWholeBlocksAndTheSameOnesWhenReopened) {
  test::runShell("sox -n -r 16000 -b 16 tone.wav synth 1 sine 438 vol 0.5", scratch.path());
  std::string passes[2];
  for (std::string& blocks : passes) {
    ASSERT_EQ(open((scratch.path() / "tone.wav").string()), 0);
    for (int duration; (duration = source.readFrame()) != -1;) {
      // A 256-byte block holds 505 samples, and 505 / 16,000 s is 31,562 whole microseconds. One
      // second fills 31 blocks, and the 345 samples left over are not handed out.
      EXPECT_EQ(duration, 31562);
      blocks.append(*buffer + 3, *length - 3);
    }
  }
  EXPECT_EQ(passes[0].size(), 31u * 256);
  EXPECT_TRUE(test::isUnbrokenTone(test::decodeAdpcm(passes[0], 16000), 438, 0.97));
  EXPECT_EQ(passes[1], passes[0]);
}

TEST_F(Wav, OnlyPcmWithTheFormatChunkFirstOpens) {
  const std::string data = riffChunk("data", std::string(1010, 'x'));
  EXPECT_EQ(open(write(riffChunk("LIST", "info") + formatChunk(8000) + data)), -1);
  EXPECT_EQ(open(write(formatChunk(8000, 3) + data)), -1);
  EXPECT_EQ(open(write(formatChunk(8000) + data, "AVI ")), -1);
  // The whole chunk is 8 + 16 = 24 bytes, so this one lacks its last.
  EXPECT_EQ(open(write(formatChunk(8000).substr(0, 23))), -1);
  EXPECT_EQ(open(scratch.path().string()), -1);
  EXPECT_EQ(source.open(nullptr, 0, &buffer, &length), -1);
  EXPECT_EQ(source.readFrame(), -1);
}

TEST_F(Wav, AWildRateStillGivesADuration) {
  // As a signed int 0xe1e64fc0 is -505,000,000, so the 505,000,000 of one block divided by it
  // would be -1, the value that ends the reading. At 0x7fffffff the quotient is below 1, and 1 is
  // given.
  const std::pair<std::uint32_t, int> cases[] = {{0, 60}, {0xe1e6'4fc0, 60}, {0x7fff'ffff, 1}};
  for (const auto& [rate, duration] : cases) {
    ASSERT_EQ(open(write(formatChunk(rate) + riffChunk("data", std::string(1010, 'x')))), 0);
    EXPECT_EQ(source.readFrame(), duration);
  }
}

TEST_F(Wav, LoadJoinsTheDataChunksAndTrustsNoSize) {
  const std::string format = formatChunk(8000);
  const std::string data = riffChunk("data", "0123456789");
  // An odd chunk is followed by a pad byte that its size does not count. In the LIST case
  // 0xfffffff8 plus the 8-byte header wraps to 0 in 32 bits.
  const std::pair<std::string, std::string_view> cases[] = {
      {format + data + riffChunk("LIST", "odd") + '\0' + data, "01234567890123456789"},
      {formatChunk(8000, 1, littleEndian(0, 2)) + data, "0123456789"},
      {format + riffChunk("data", "last"), "last"},
      {format + "data" + littleEndian(0xffff'ffff, 4) + "all there is", "all there is"},
      {format + "LIST" + littleEndian(0xffff'fff8, 4) + data, ""},
      {formatChunk(8000, 3) + data, ""},
  };
  // One reader serves every case, so an empty result also shows that the previous load was
  // dropped.
  CWaveReader reader;
  for (const auto& [chunks, expected] : cases) {
    reader.load(write(chunks).c_str());
    EXPECT_EQ(std::string(reader.data().begin(), reader.data().end()), expected);
    EXPECT_EQ(reader.hasData(), !expected.empty());
  }
}

}  // namespace
}  // namespace korvu
