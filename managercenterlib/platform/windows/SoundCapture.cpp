#include "platform/SoundCapture.h"

#include "platform/windows/CaptureThread.h"
#include "platform/windows/Wasapi.h"
#include "platform/windows/WaveInCapture.h"

namespace korvu::platform {

std::unique_ptr<SoundCapture> captureMicrophone(std::int32_t rate, SoundCapture::Listener listener,
                                                SoundCapture::Cancelled cancelled) {
  return CaptureThread::start([rate](CaptureLink& link) { waveInCaptureLoop(link, rate); },
                              std::move(listener), std::move(cancelled));
}

std::unique_ptr<SoundCapture> capturePlayback(std::int32_t rate, SoundCapture::Listener listener,
                                              SoundCapture::Cancelled cancelled) {
  return CaptureThread::start([rate](CaptureLink& link) { loopbackCaptureThread(link, rate); },
                              std::move(listener), std::move(cancelled));
}

}  // namespace korvu::platform
