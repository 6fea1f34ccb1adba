#include "audio/ZTWaveInSource.h"

#include <algorithm>
#include <exception>

namespace korvu {
namespace {

constexpr std::int32_t kRingBytes = 40 * kAdpcmBlockPcmBytes;
constexpr std::int32_t kDefaultRate = 16000;
constexpr std::int32_t kNoFrameDurationUs = 1;

}  // namespace

ZTWaveInSource::ZTWaveInSource(FrameSink* sink) : sink_(sink), ring_(kRingBytes) {
  MZRWavSource::setSampleRate(kDefaultRate);
}

std::int32_t ZTWaveInSource::open(const char*, std::int32_t headroom, char*** bufferRef,
                                  std::int32_t** lengthRef) {
  prepareFrame(headroom, kAdpcmBlockBytes, bufferRef, lengthRef);
  setPayloadLength(kAdpcmBlockBytes);
  return startCapture();
}

std::int32_t ZTWaveInSource::readFrame() {
  PcmBlock pcm;
  if (takeSamples(pcm)) return encodeFrame(pcm);
  setNoFrame();
  return kNoFrameDurationUs;
}

std::int32_t ZTWaveInSource::startCapture() {
  if (capture_) return 0;
  resetEncoder();
  try {
    capture_ = openDevice([this](std::span<const std::int16_t> samples) { onPacket(samples); });
  } catch (const std::exception&) {
    return -1;  // No thread, or no memory.
  }
  return capture_ ? 0 : -1;
}

std::unique_ptr<platform::SoundCapture> ZTWaveInSource::openDevice(
    platform::SoundCapture::Listener listener) {
  return platform::captureMicrophone(getSampleRate(), std::move(listener), whenSinkStops());
}

void ZTWaveInSource::onPacket(std::span<const std::int16_t> samples) {
  // In pieces, since a thread that was held up may bring more than the ring holds, and a pause may
  // begin while the sink blocks.
  while (!samples.empty()) {
    if (sink_->isPaused()) {
      onPacketDropped();
      return;
    }
    const auto piece = samples.first(std::min<std::size_t>(samples.size(), kAdpcmBlockSamples));
    write(reinterpret_cast<const char*>(piece.data()),
          static_cast<std::int32_t>(piece.size_bytes()));
    onPacketWritten();
    samples = samples.subspan(piece.size());
  }
}

void ZTWaveInSource::onPacketWritten() {
  if (ring_.used() >= kAdpcmBlockPcmBytes) sink_->notifyFrameReady();
}

bool ZTWaveInSource::takeSamples(std::span<std::int16_t> samples) {
  const auto bytes = static_cast<std::int32_t>(samples.size_bytes());
  // A pause may empty the ring between the two calls.
  return ring_.used() >= bytes &&
         ring_.read(reinterpret_cast<char*>(samples.data()), bytes) == bytes;
}

bool ZTWaveInSource::deliverBlock() {
  PcmBlock pcm;
  if (!takeSamples(pcm)) return false;
  std::uint8_t block[kAdpcmBlockBytes];
  encodeBlock(pcm.data(), sizeof pcm, block, sizeof block);
  sink_->deliverFrame(reinterpret_cast<const char*>(block), sizeof block);
  return true;
}

}  // namespace korvu
