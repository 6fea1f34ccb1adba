#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvu::test {

struct Sound {
  int rate = 0;
  int channels = 1;
  std::vector<std::int16_t> samples;
};

std::string littleEndian(std::size_t value, int bytes);
std::string riffChunk(std::string_view id, std::string_view content);

/// Decodes 256-byte blocks with SoX, which shares no code with the library.
Sound decodeAdpcm(std::string_view blocks, int rate);

}  // namespace korvu::test
