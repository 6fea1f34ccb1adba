#include <gtest/gtest.h>

#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "audio/MZRFileSource.h"
#include "core/support/Bytes.h"
#include "support/ScratchDirectory.h"

namespace korvu {
namespace {

using Frames = std::vector<std::string>;

std::string soundPath(const std::string& name) { return KORVU_TEST_SOUNDS "/" + name; }
std::string sound(const std::string& name) { return test::readFile(soundPath(name)); }
std::string join(const Frames& frames) {
  return std::accumulate(frames.begin(), frames.end(), std::string());
}

/// A sound's frames as ffprobe sees them.
struct Listing {
  explicit Listing(const std::string& name) {
    constexpr std::int64_t kTicksPerSecond = 14'112'000;
    const std::string bytes = sound(name);
    std::ifstream text(soundPath(name + ".frames"));
    for (std::int64_t ticks, size, offset, total = 0; text >> ticks >> size >> offset;) {
      frames.push_back(bytes.substr(offset, size));
      microseconds = (total += ticks) * 1'000'000 / kTicksPerSecond;
    }
  }

  Frames frames;
  std::int64_t microseconds = 0;
};

std::string noise(std::size_t size) {
  std::mt19937 random;
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

std::string id3v2(const std::string& content) {
  std::string tag("ID3\4\0\0", 6);
  for (int shift : {21, 14, 7, 0}) tag += static_cast<char>(content.size() >> shift & 0x7f);
  return tag + content;
}

std::string id3v1() { return "TAG" + std::string(125, ' '); }

std::string ape(const std::string& content, bool withHeader) {
  const auto block = [&](std::uint32_t flags) {
    std::string bytes = "APETAGEX" + std::string(24, '\0');
    storeLittleEndian(&bytes[12], static_cast<std::uint32_t>(content.size() + 32));
    storeLittleEndian(&bytes[20], flags);
    return bytes;
  };
  return withHeader ? block(0xa000'0000) + content + block(0x8000'0000) : content + block(0);
}

class Mp3Source : public testing::Test {
 protected:
  int open(const std::string& path, int headroom = 0) {
    return source.open(path.c_str(), headroom, &buffer, &length);
  }

  int openBytes(const std::string& bytes) {
    source.close();
    return open(directory.write("sound.mp3", bytes));
  }

  std::string frame() const { return {*buffer, static_cast<std::size_t>(*length)}; }

  Frames readAll() {
    Frames frames;
    microseconds = 0;
    for (int duration; (duration = source.readFrame()) != -1; microseconds += duration) {
      frames.push_back(frame());
    }
    return frames;
  }

  const Frames tone = Listing("tone.mp3").frames;
  const test::ScratchDirectory directory;
  MZRFileSource source;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
  std::int64_t microseconds = 0;
};

TEST_F(Mp3Source, AgreesWithFfprobeOnFramesAndPlayingTime) {
  for (const char* name :
       {"tone.mp3", "checksums.mp3", "mpeg2.mp3", "mpeg25.mp3", "mpeg1.mp2", "mpeg2.mp2"}) {
    SCOPED_TRACE(name);
    const Listing listing(name);
    ASSERT_EQ(open(soundPath(name)), 0);
    EXPECT_TRUE(readAll() == listing.frames);
    EXPECT_EQ(microseconds, listing.microseconds);
    EXPECT_EQ(source.getPositionSeconds(), 3);
    EXPECT_EQ(source.getDataSize(), std::ssize(sound(name)));
  }
}

TEST_F(Mp3Source, DeliversTheXingFrameOfATaggedFile) {
  ASSERT_EQ(open(soundPath("tagged.mp3")), 0);
  Frames frames = readAll();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(source.getDataSize(), std::ssize(join(frames)));
  EXPECT_NE(frames.front().find("Xing"), std::string::npos);
  frames.erase(frames.begin());  // ffprobe leaves it out.
  EXPECT_TRUE(frames == Listing("tagged.mp3").frames);
}

TEST_F(Mp3Source, ReadsFramesThatNoEncoderAtHandWrites) {
  const struct {
    std::string header;
    std::size_t size;
    int microseconds;
  } cases[] = {
      {"\xff\xff\x10\xc0", 32, 8707},      // MPEG 1 layer I, 32 kbit/s, 44.1 kHz: the smallest
      {"\xff\xff\xc2\xc0", 420, 8707},     // 384 kbit/s, padded by a slot of four bytes
      {"\xff\xf7\xe8\xc0", 768, 24000},    // MPEG 2 layer I, 256 kbit/s, 16 kHz
      {"\xff\xe5\xea\xc0", 2881, 144000},  // MPEG 2.5 layer II, 160 kbit/s, 8 kHz: the largest
  };
  for (const auto& [header, size, duration] : cases) {
    const Frames frames(5, header + std::string(size - header.size(), '\0'));
    ASSERT_EQ(openBytes(join(frames)), 0);
    EXPECT_TRUE(readAll() == frames) << size;
    EXPECT_EQ(microseconds / 5, duration);
  }
}

TEST_F(Mp3Source, DeliversExactlyTheWholeFramesAmongTagsAndJunk) {
  const std::string all = join(tone);
  const std::string decoy = all.substr(0, 4000);  // In a tag, even real frames are not sound.
  const std::string cut = tone[0].substr(0, tone[0].size() - 20);
  const std::string junk = noise(70'000);
  const std::string other = sound("mpeg2.mp3");
  const struct {
    const char* name;
    std::string file;
    std::string frames;
  } cases[] = {
      {"two ID3v2 tags", id3v2(decoy) + id3v2(decoy) + all, all},
      {"a tag longer than any junk", id3v2(std::string(2 << 20, 'x')) + all, all},
      {"a tag that claims too much", id3v2(all + all).substr(0, 10) + all, all},
      {"APE, then ID3v1", all + ape(decoy, false) + id3v1(), all},
      {"files end to end", all + ape(decoy, true) + id3v1() + id3v2(decoy) + other, all + other},
      {"junk all around", junk + all + junk + all + junk, all + all},
      {"a lone header in junk", all + "?" + tone[0].substr(0, 40) + all, all + all},
      {"junk before the last frame", all + junk + tone[0], all + tone[0]},
      {"first frame cut", tone[0].substr(20) + all, all},
      {"last frame cut", all + cut, all},
      {"last frame cut before a tag", all + cut + id3v1(), all},
      {"short and cut", tone[0] + tone[1] + cut, tone[0] + tone[1]},
      {"short and padded", tone[0] + tone[1] + std::string(10, '\0'), tone[0] + tone[1]},
      {"one frame", id3v2("") + tone[0] + id3v1(), tone[0]},
  };
  for (const auto& [name, file, frames] : cases) {
    ASSERT_EQ(openBytes(file), 0) << name;
    EXPECT_TRUE(join(readAll()) == frames) << name;
  }
}

TEST_F(Mp3Source, RefusesWhatIsNotMpegAudioAndPlaysOnTheFileBefore) {
  // Samples of -1 and 16 in turn spell a layer I header every four bytes.
  std::string buzz = sound("tone.wav").substr(0, 100);
  while (buzz.size() < 1000) buzz.append("\xff\xff\x10\x00", 4);

  for (const std::string& path : {
           (directory.path() / "missing.mp3").string(),
           directory.path().string(),
           std::string("NUL"),
           directory.write("empty.mp3", ""),
           directory.write("noise.mp3", noise(500'000)),
           directory.write("buzz.wav", buzz),
           directory.write("table.bin", "?" + buzz.substr(100) + noise(100)),
           directory.write("short-run.bin", "?" + tone[0] + tone[1] + tone[2] + noise(100)),
           directory.write("tag.mp3", id3v2(join(tone))),
           directory.write("cut.mp3", tone[0].substr(0, 100)),
           directory.write("far.mp3", std::string(Mp3Reader::kMaxJunk + 1, '\0') + join(tone)),
       }) {
    ASSERT_EQ(open(soundPath("tone.mp3")), 0);
    EXPECT_EQ(open(path), -1) << path;
    EXPECT_EQ(source.readFrame(), 26122) << path;
    EXPECT_TRUE(frame() == tone[0]) << path;
  }
  EXPECT_EQ(source.open(nullptr, 0, &buffer, &length), -1);
  EXPECT_EQ(source.readFrame(), 26122);
  EXPECT_TRUE(frame() == tone[1]);
  EXPECT_TRUE(source.close());
  for (const std::string path : {"missing.mp3", "NUL"}) {
    EXPECT_EQ(open(path), -1) << path;
    EXPECT_EQ(source.readFrame(), -1) << path;
    EXPECT_FALSE(source.seek(0)) << path;
    EXPECT_FALSE(source.close()) << path;
  }
}

TEST_F(Mp3Source, ReadsBeyondFourGibibytes) {
  // The largest tags there are, left as holes in the file.
  const auto path = directory.path() / "large.mp3";
  std::ofstream file(path, std::ios::binary);
  file << join(tone);
  for (int i = 0; i < 17; ++i) {
    file.write("ID3\4\0\0\x7f\x7f\x7f\x7f", 10).seekp((1 << 28) - 1, std::ios::cur);
  }
  ASSERT_TRUE(file << sound("mpeg2.mp3") << std::flush);

  ASSERT_EQ(open(path.string()), 0);
  EXPECT_EQ(source.getDataSize(), std::numeric_limits<std::int32_t>::max());
  EXPECT_TRUE(join(readAll()) == join(tone) + sound("mpeg2.mp3"));
}

TEST_F(Mp3Source, SeeksToTheFrameThatPlaysThen) {
  ASSERT_EQ(openBytes(id3v2("title") + join(tone)), 0);
  const struct {
    int seconds;
    int frame;  // seconds * 44100 / 1152
  } cases[] = {{2, 76}, {0, 0}, {3, 114}, {-5, 0}, {1, 38}};
  for (const auto& [seconds, index] : cases) {
    ASSERT_TRUE(source.seek(seconds));
    EXPECT_FALSE(source.seek(4));
    EXPECT_EQ(source.getPositionSeconds(), std::max(seconds, 0));
    EXPECT_TRUE(readAll() == Frames(tone.begin() + index, tone.end())) << seconds;
  }
}

TEST_F(Mp3Source, ReopensWithMoreHeadroom) {
  for (const int headroom : {0, 12, 10'000}) {
    ASSERT_EQ(open(soundPath("tone.mp3"), headroom), 0);
    std::fill_n(*buffer, headroom, '#');
    EXPECT_EQ(source.readFrame(), 26122);
    EXPECT_TRUE(frame() == std::string(headroom, '#') + tone[0]);
  }
  EXPECT_TRUE(source.close());
  EXPECT_EQ(source.readFrame(), -1);
}

}  // namespace
}  // namespace korvu
