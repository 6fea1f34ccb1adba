#include "support/Sound.h"

#include <cstring>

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

}  // namespace korvu::test
