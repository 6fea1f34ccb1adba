#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvu::test {

// What scripts/with-sound-server plays, in Hz. The playback has another tone on its second channel.
inline constexpr int kMicrophoneTone = 622;
inline constexpr int kPlaybackTone = 438;

/// Throws outside scripts/with-sound-server. Call it before anything that opens a sound device.
void requireSoundServer();

struct Sound {
  int rate = 0;
  int channels = 1;
  std::vector<std::int16_t> samples;
};

std::string littleEndian(std::size_t value, int bytes);
std::string riffChunk(std::string_view id, std::string_view content);

/// Decodes 256-byte blocks with SoX, which shares no code with the library.
Sound decodeAdpcm(std::string_view blocks, int rate);

/// Decodes with the mpg123 code in LAME's front end.
Sound decodeMp3(std::string_view stream);

/// Whether `sound` is mono, lasts at least `seconds`, and is one pure tone whose phase never jumps,
/// as it would where a stretch is missing, doubled or out of order. The first quarter of a second,
/// in which devices and encoders settle, is not judged.
testing::AssertionResult isUnbrokenTone(const Sound& sound, double hertz, double seconds);

}  // namespace korvu::test
