#include "audio/ZTMp3LoopbackRecordingSource.h"

#include <lame/lame.h>

namespace korvu {
namespace {

constexpr std::int32_t kStreamRate = 44100;
constexpr int kQuality = 4;
constexpr int kKilobitsPerSecond = 192;

constexpr std::int32_t kRingBytes = 9'830'400;
constexpr std::int32_t kChunkSamples = 480;
constexpr std::int32_t kChunkBytes = kChunkSamples * sizeof(std::int16_t);
// LAME asks for 7200 bytes, and 1.25 for each sample.
constexpr std::int32_t kOutputBytes = 7200 + kChunkBytes;

constexpr std::chrono::seconds kStarvationTime(1);
constexpr std::int32_t kFrameDurationUs = 5000;
constexpr std::int32_t kNoFrameDurationUs = 2000;

}  // namespace

ZTMp3LoopbackRecordingSource::ZTMp3LoopbackRecordingSource(FrameSink* sink)
    : ZTLoopbackRecordingSource(sink) {
  ring().setCapacity(kRingBytes);
}

std::int32_t ZTMp3LoopbackRecordingSource::open(const char*, std::int32_t headroom,
                                                char*** bufferRef, std::int32_t** lengthRef) {
  prepareFrame(headroom, kOutputBytes, bufferRef, lengthRef);
  setPayloadLength(kChunkBytes);
  return startCapture();
}

std::int32_t ZTMp3LoopbackRecordingSource::readFrame() {
  setNoFrame();
  // Most chunks only fill the encoder, and no frame must mean that the ring has run dry.
  std::array<std::int16_t, kChunkSamples> pcm;
  while (takeSamples(pcm)) {
    const int bytes = lame_encode_buffer(encoder_.get(), pcm.data(), pcm.data(), kChunkSamples,
                                         payload(), kOutputBytes);
    if (bytes < 0) return kEndOfSource;
    if (bytes > 0) {
      setPayloadLength(bytes);
      starvedFrom_ = platform::after(kStarvationTime);
      return kFrameDurationUs;
    }
  }
  // A healthy stream empties the ring after every frame, which is no news.
  if (platform::Clock::now() >= starvedFrom_) emptyRingPrinter_.print("no ");
  return kNoFrameDurationUs;
}

std::int32_t ZTMp3LoopbackRecordingSource::startCapture() {
  if (!encoder_) encoder_ = createEncoder();
  return encoder_ ? ZTLoopbackRecordingSource::startCapture() : -1;
}

void ZTMp3LoopbackRecordingSource::pump() {
  if (ring().used() >= kChunkBytes) sink().notifyFrameReady();
}

std::unique_ptr<platform::SoundCapture> ZTMp3LoopbackRecordingSource::openDevice(
    platform::SoundCapture::Listener listener) {
  return platform::capturePlayback(kStreamRate, std::move(listener), whenSinkStops());
}

ZTMp3LoopbackRecordingSource::Encoder ZTMp3LoopbackRecordingSource::createEncoder() {
  Encoder encoder(lame_init());
  lame_t lame = encoder.get();
  if (!lame || lame_set_in_samplerate(lame, kStreamRate) < 0 ||
      lame_set_quality(lame, kQuality) < 0 || lame_set_mode(lame, MONO) < 0 ||
      lame_set_brate(lame, kKilobitsPerSecond) < 0 || lame_init_params(lame) < 0) {
    return nullptr;
  }
  return encoder;
}

void ZTMp3LoopbackRecordingSource::EncoderCloser::operator()(lame_global_struct* encoder) const {
  lame_close(encoder);
}

}  // namespace korvu
