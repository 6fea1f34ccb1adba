#include "support/Sound.h"

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "support/ScratchDirectory.h"
#include "support/Shell.h"

namespace korvu::test {
namespace {

// Runs a command that turns the file "in" into "out.wav", with the plain 44-byte header.
Sound decodeWith(const std::string& command, std::string_view input) {
  const ScratchDirectory scratch;
  scratch.write("in", input);
  runShell(command, scratch.path());
  const std::string wave = readFile(scratch.path() / "out.wav");
  const std::string data = wave.substr(44);
  Sound sound;
  sound.channels = wave[22];
  std::memcpy(&sound.rate, &wave[24], 4);
  sound.samples.resize(data.size() / 2);
  data.copy(reinterpret_cast<char*>(sound.samples.data()), sound.samples.size() * 2);
  return sound;
}

}  // namespace

void requireSoundServer() {
  if (!std::getenv("KORVU_TEST_SOUND_SERVER")) {
    throw std::runtime_error("This test records sound: run it inside scripts/with-sound-server");
  }
}

std::string littleEndian(std::size_t value, int bytes) {
  std::string text;
  for (int i = 0; i < bytes; ++i, value >>= 8) text += static_cast<char>(value);
  return text;
}

std::string riffChunk(std::string_view id, std::string_view content) {
  return std::string(id) + littleEndian(content.size(), 4) + std::string(content);
}

Sound decodeAdpcm(std::string_view blocks, int rate) {
  const std::string format = littleEndian(0x11, 2) + littleEndian(1, 2) +  // IMA ADPCM, mono.
                             littleEndian(rate, 4) + littleEndian(rate * 256 / 505, 4) +
                             littleEndian(256, 2) + littleEndian(4, 2) +  // Block size, bits.
                             littleEndian(2, 2) + littleEndian(505, 2);   // Samples in a block.
  return decodeWith(
      "sox -t wav in -e signed -b 16 out.wav",
      riffChunk("RIFF", "WAVE" + riffChunk("fmt ", format) + riffChunk("data", blocks)));
}

Sound decodeMp3(std::string_view stream) {
  return decodeWith("lame --quiet --decode --mp3input in out.wav", stream);
}

testing::AssertionResult isUnbrokenTone(const Sound& sound, double hertz, double seconds) {
  const auto& samples = sound.samples;
  const int count = static_cast<int>(samples.size());
  const int start = sound.rate / 4;
  const int window = sound.rate / 100;
  if (sound.channels != 1 || count < seconds * sound.rate || count < 2 * start) {
    return testing::AssertionFailure()
           << sound.channels << " channels, " << count << " samples at " << sound.rate << " Hz";
  }

  // The one sine of that pitch which fits the whole sound best must fit every 10 ms of it.
  const auto turn = [&](int i) {
    return std::polar(1.0, 2 * std::numbers::pi * hertz * i / sound.rate);
  };
  std::complex<double> tone;
  int risingEdges = 0;
  for (int i = start; i < count; ++i) {
    tone += 2.0 * samples[i] / (count - start) * std::conj(turn(i));
    risingEdges += samples[i - 1] < 0 && samples[i] >= 0;
  }
  for (int first = start; first + window <= count; first += window) {
    double squares = 0;
    for (int i = first; i < first + window; ++i) {
      squares += std::pow(samples[i] - (tone * turn(i)).real(), 2);
    }
    const double deviation = std::sqrt(squares / window);
    if (std::abs(tone) < 1000 || deviation > std::abs(tone) / 10) {
      return testing::AssertionFailure()
             << "at " << 1.0 * first / sound.rate << " s the sound is " << deviation << " off a "
             << hertz << " Hz tone of amplitude " << std::abs(tone) << "; its pitch is about "
             << 1.0 * risingEdges * sound.rate / (count - start) << " Hz";
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace korvu::test
