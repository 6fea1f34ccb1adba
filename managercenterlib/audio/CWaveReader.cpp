#include "audio/CWaveReader.h"

#include <algorithm>
#include <string_view>

#include "core/support/Bytes.h"

namespace korvu {
namespace {

// Offsets from the start of the file.
constexpr int kRiffSizeAt = 4;
constexpr int kRiffContentAt = 8;  // The RIFF size counts from here.
constexpr int kWaveTagAt = 8;
constexpr int kFormatTagAt = 12;
constexpr int kFormatSizeAt = 16;
constexpr int kFormatAt = 20;
constexpr int kSampleRateAt = 24;
constexpr int kHeaderBytes = 36;

constexpr std::uint16_t kPcmFormat = 1;
constexpr int kChunkSizeAt = 4;
constexpr int kChunkHeaderBytes = 8;

bool hasTag(const char* bytes, std::string_view tag) {
  return std::string_view(bytes, tag.size()) == tag;
}

/// A chunk of an odd size is followed by a byte of padding.
std::int64_t padded(std::int64_t size) { return size + size % 2; }

}  // namespace

bool CWaveReader::checkHeader(const char* path) {
  if (!path) return false;
  platform::InputFile file(path);
  return readHeader(file);
}

void CWaveReader::load(const char* path) {
  release();
  if (!path) return;
  platform::InputFile file(path);
  if (!readHeader(file)) return;
  const std::int64_t fileSize = file.size();
  const std::int64_t end = std::min(kRiffContentAt + std::int64_t{riffSize_}, fileSize);

  std::int64_t position = std::max<std::int64_t>(kFormatAt + padded(formatSize_), kHeaderBytes);
  char header[kChunkHeaderBytes];
  while (file.readAt(position, header) == sizeof header) {
    position += kChunkHeaderBytes;
    if (position >= end) return;
    const std::int64_t size = std::min<std::int64_t>(
        loadLittleEndian<std::uint32_t>(header + kChunkSizeAt), fileSize - position);
    if (hasTag(header, "data")) {
      const std::size_t loaded = data_.size();
      data_.resize(loaded + size);
      data_.resize(loaded + file.readAt(position, std::span(data_).subspan(loaded)));
    }
    position += padded(size);
  }
}

bool CWaveReader::readHeader(platform::InputFile& file) {
  char header[kHeaderBytes];
  if (file.size() < kHeaderBytes || file.readAt(0, header) != sizeof header ||
      !hasTag(header + kWaveTagAt, "WAVE") || !hasTag(header + kFormatTagAt, "fmt") ||
      loadLittleEndian<std::uint16_t>(header + kFormatAt) != kPcmFormat) {
    return false;
  }
  riffSize_ = loadLittleEndian<std::uint32_t>(header + kRiffSizeAt);
  formatSize_ = loadLittleEndian<std::uint32_t>(header + kFormatSizeAt);
  sampleRate_ = loadLittleEndian<std::uint32_t>(header + kSampleRateAt);
  return true;
}

}  // namespace korvu
