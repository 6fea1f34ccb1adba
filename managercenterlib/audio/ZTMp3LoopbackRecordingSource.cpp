#include "audio/ZTMp3LoopbackRecordingSource.h"

#include <lame/lame.h>

namespace korvu {
namespace {

constexpr std::int32_t kStreamRate = 44100;
constexpr int kQuality = 4;
constexpr int kKilobitsPerSecond = 192;

constexpr std::chrono::seconds kStarvationTime(1);
constexpr std::int32_t kNoFrameDurationUs = 1'000'000;

}  // namespace

std::int32_t ZTMp3LoopbackRecordingSource::open(const char*, std::int32_t headroom,
                                                char*** bufferRef, std::int32_t** lengthRef) {
  prepareFrame(headroom, 0, bufferRef, lengthRef);
  setNoFrame();
  return startCapture();
}

std::int32_t ZTMp3LoopbackRecordingSource::readFrame() {
  // A healthy stream pushes a frame every 26 ms, which is no news.
  if (platform::Clock::now() >= starvedFrom_.load()) emptyRingPrinter_.print("no ");
  return kNoFrameDurationUs;
}

std::int32_t ZTMp3LoopbackRecordingSource::startCapture() {
  if (!encoder_) encoder_ = createEncoder();
  if (!encoder_) return -1;
  starvedFrom_ = platform::after(kStarvationTime);
  return ZTLoopbackRecordingSource::startCapture();
}

void ZTMp3LoopbackRecordingSource::pump() {
  std::array<std::int16_t, kChunkSamples> pcm;
  while (takeSamples(pcm)) {
    const int bytes = lame_encode_buffer(encoder_.get(), pcm.data(), pcm.data(), kChunkSamples,
                                         output_.data(), static_cast<int>(output_.size()));
    if (bytes <= 0) continue;  // Most chunks only fill the encoder.
    starvedFrom_ = platform::after(kStarvationTime);
    sink().deliverFrame(reinterpret_cast<const char*>(output_.data()), bytes);
  }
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
