#include "audio/MZRWavSource.h"

#include <algorithm>

#include "audio/CWaveReader.h"
#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::int64_t kFirstSampleAt = 44;
constexpr std::int32_t kMicrosecondsPerSecond = 1'000'000;
constexpr std::int32_t kDurationWithoutRateUs = 60;

}  // namespace

std::int32_t MZRWavSource::open(const char* path, std::int32_t headroom, char*** bufferRef,
                                std::int32_t** lengthRef) {
  CWaveReader reader;
  if (!reader.checkHeader(path)) return -1;
  setSampleRate(static_cast<std::int32_t>(reader.getSampleRate()));
  if (!file_.emplace(path).isOpen()) return -1;
  position_ = kFirstSampleAt;
  prepareFrame(headroom, kAdpcmBlockBytes, bufferRef, lengthRef);
  setPayloadLength(kAdpcmBlockBytes);
  resetEncoder();
  return 0;
}

std::int32_t MZRWavSource::readFrame() {
  PcmBlock pcm;
  const std::span bytes(reinterpret_cast<char*>(pcm.data()), sizeof pcm);
  if (!file_ || file_->readAt(position_, bytes) != bytes.size()) return kEndOfSource;
  position_ += std::ssize(bytes);
  for (std::int16_t& sample : pcm) sample = loadLittleEndian<std::int16_t>(&sample);
  return encodeFrame(pcm);
}

void MZRWavSource::prepareFrame(std::int32_t headroom, std::int32_t payloadBytes, char*** bufferRef,
                                std::int32_t** lengthRef) {
  storage_.resize(headroom + payloadBytes);
  buffer_ = storage_.data();
  headroom_ = headroom;
  *bufferRef = &buffer_;
  *lengthRef = &length_;
}

std::int32_t MZRWavSource::encodeBlock(const std::int16_t* pcm, std::int32_t pcmBytes,
                                       std::uint8_t* block, std::int32_t blockBytes) {
  if (pcm && block && pcmBytes >= kAdpcmBlockPcmBytes && blockBytes >= kAdpcmBlockBytes) {
    imaAdpcmEncodeBlock(pcm, block, &state_);
  }
  return 0;
}

std::int32_t MZRWavSource::encodeFrame(const PcmBlock& pcm) {
  encodeBlock(pcm.data(), sizeof pcm, payload(), kAdpcmBlockBytes);
  setPayloadLength(kAdpcmBlockBytes);
  // A header can claim any rate, but a duration must be above 0.
  const std::int32_t rate = getSampleRate();
  if (rate <= 0) return kDurationWithoutRateUs;
  return std::max(kAdpcmBlockSamples * kMicrosecondsPerSecond / rate, 1);
}

}  // namespace korvu
