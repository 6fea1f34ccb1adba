#include "platform/windows/WaveInCapture.h"

#include <algorithm>
#include <array>
#include <vector>

namespace korvu::platform {
namespace {

// A buffer holds the 505 samples of one of the library's ADPCM blocks. A block goes out only once
// its last sample has come, so a smaller buffer would shorten no delay; it would only have the
// system's wave-in thread hand one back more often, and when that thread is held up, the sound is
// lost before it reaches us. Enough of them for a third of a second at 48000 Hz keep the sound
// whole when our own thread is scheduled late.
constexpr std::size_t kBufferSamples = 505;
constexpr std::size_t kBufferCount = 32;
constexpr std::chrono::seconds kIdleWait(1);

// The rate comes from the network, and not every driver survives an absurd one.
constexpr std::int32_t kLowestRate = 1000;
constexpr std::int32_t kHighestRate = 384'000;

/// The default device with its buffers, which it fills in the order in which they are queued.
class Recorder {
 public:
  ~Recorder() {
    if (!device_) return;
    waveInReset(device_);
    for (Buffer& buffer : buffers_) waveInUnprepareHeader(device_, &buffer.header, sizeof(WAVEHDR));
    waveInClose(device_);
  }

  /// The driver only sets `filled`: a wave-in call from its own callback can deadlock.
  bool start(const WAVEFORMATEX& format, HANDLE filled) {
    HWAVEIN device = nullptr;
    if (waveInOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(filled), 0,
                   CALLBACK_EVENT) != MMSYSERR_NOERROR) {
      return false;
    }
    device_ = device;
    for (Buffer& buffer : buffers_) {
      buffer.header.lpData = reinterpret_cast<char*>(buffer.samples.data());
      buffer.header.dwBufferLength = sizeof buffer.samples;
      if (waveInPrepareHeader(device_, &buffer.header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR ||
          !enqueue(buffer)) {
        return false;
      }
    }
    return waveInStart(device_) == MMSYSERR_NOERROR;
  }

  /// False when the device takes no more buffers.
  bool forwardFilledBuffers(CaptureLink& link) {
    // One round at most: a failing driver may hand every buffer straight back.
    for (std::size_t i = 0; i < kBufferCount && isFilled(buffers_[next_]); ++i) {
      Buffer& buffer = buffers_[next_];
      next_ = (next_ + 1) % kBufferCount;
      const std::size_t count = buffer.header.dwBytesRecorded / sizeof(std::int16_t);
      link.deliver({buffer.samples.data(), std::min(count, kBufferSamples)});
      if (!enqueue(buffer)) return false;
    }
    return true;
  }

 private:
  struct Buffer {
    WAVEHDR header;
    std::array<std::int16_t, kBufferSamples> samples;
  };

  static bool isFilled(Buffer& buffer) {
    return std::atomic_ref(buffer.header.dwFlags).load() & WHDR_DONE;
  }

  bool enqueue(Buffer& buffer) {
    return waveInAddBuffer(device_, &buffer.header, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
  }

  HWAVEIN device_ = nullptr;
  std::vector<Buffer> buffers_{kBufferCount};
  std::size_t next_ = 0;
};

}  // namespace

WAVEFORMATEX monoPcm16Format(std::int32_t rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = static_cast<DWORD>(rate);
  format.nBlockAlign = sizeof(std::int16_t);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  format.wBitsPerSample = 16;
  return format;
}

void waveInCaptureLoop(CaptureLink& link, std::int32_t rate) {
  if (rate < kLowestRate || rate > kHighestRate) return;
  Recorder recorder;
  if (!recorder.start(monoPcm16Format(rate), link.wakeEvent())) return;
  link.reportStarted();
  while (link.wait(kIdleWait) && recorder.forwardFilledBuffers(link)) {
  }
}

}  // namespace korvu::platform
