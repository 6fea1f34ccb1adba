#include "audio/MpegHeader.h"

#include "core/support/Bytes.h"

namespace korvu {
namespace {

struct BitField {
  int shift;
  int width;

  int of(std::uint32_t word) const { return static_cast<int>(word >> shift) & ((1 << width) - 1); }
};

constexpr BitField kSync{21, 11};
constexpr BitField kVersion{19, 2};
constexpr BitField kLayer{17, 2};
constexpr BitField kBitRate{12, 4};
constexpr BitField kSampleRate{10, 2};
constexpr BitField kPadding{9, 1};

constexpr int kSyncWord = 0x7ff;
constexpr char kSyncByte = '\xff';
constexpr int kMpeg1 = 3;

// The tables are indexed by the header's fields, and hold 0 where a value is reserved.

constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000}, {}, {22050, 24000, 16000}, {44100, 48000, 32000}};

struct Layer {
  int number;
  int samplesPerFrame;
  int slotSize;
  int kilobitRates[16];
};

constexpr Layer kMpeg1Layers[4] = {
    {},
    {3, 1152, 1, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {2, 1152, 1, {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}},
    {1, 384, 4, {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}},
};

constexpr Layer kMpeg2Layers[4] = {
    {},
    {3, 576, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {2, 1152, 1, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {1, 384, 4, {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}},
};

}  // namespace

std::optional<MpegHeader> MpegHeader::parse(std::string_view bytes) {
  if (bytes.size() < kSize || bytes[0] != kSyncByte) return std::nullopt;
  const auto word = loadBigEndian<std::uint32_t>(bytes.data());
  const int version = kVersion.of(word);
  const Layer& layer = (version == kMpeg1 ? kMpeg1Layers : kMpeg2Layers)[kLayer.of(word)];
  const int sampleRate = kSampleRates[version][kSampleRate.of(word)];
  const int bytesPerSecond = layer.kilobitRates[kBitRate.of(word)] * 1000 / 8;
  if (kSync.of(word) != kSyncWord || sampleRate == 0 || bytesPerSecond == 0) return std::nullopt;

  const int slots = layer.samplesPerFrame * bytesPerSecond / sampleRate / layer.slotSize;
  return MpegHeader{
      .format = {layer.number, sampleRate},
      .frameSize = static_cast<std::size_t>((slots + kPadding.of(word)) * layer.slotSize),
      .duration = MpegTime(std::chrono::seconds(layer.samplesPerFrame)) / sampleRate};
}

}  // namespace korvu
