#include "platform/SoundCapture.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>
#include <atomic>

#include "platform/Clock.h"
#include "platform/Thread.h"

namespace korvu::platform {
namespace {

// Each packet wakes the capture thread: shorter ones cost more processor time than live sound
// gains from them.
constexpr pa_usec_t kPacketDuration = 30 * PA_USEC_PER_MSEC;
constexpr std::uint32_t kServerChooses = UINT32_MAX;
constexpr std::chrono::seconds kIdleWait(1);

template <auto... release>
struct Releaser {
  void operator()(auto* object) const { (release(object), ...); }
};

/// Nothing here blocks on the server: the one wait is the main loop's poll.
class PulseCapture final : public SoundCapture {
 public:
  PulseCapture(Listener listener, Cancelled cancelled)
      : listener_(std::move(listener)), cancelled_(std::move(cancelled)) {}

  ~PulseCapture() override {
    if (!thread_.joinable()) return;
    stopRequested_ = true;
    pa_mainloop_wakeup(loop_.get());
    thread_.join();
  }

  bool start(const char* device, int flags, std::int32_t rate) {
    const pa_sample_spec format{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(rate), 1};
    const Deadline deadline = after(kStartTimeout);
    if (!pa_sample_spec_valid(&format) || !connect(deadline) ||
        !record(device, flags, format, deadline)) {
      return false;
    }
    thread_ = Thread([this] {
      while (!stopRequested_ && forwardPacket()) {
      }
    });
    return true;
  }

 private:
  bool connect(Deadline deadline) {
    loop_.reset(pa_mainloop_new());
    if (!loop_) return false;
    context_.reset(pa_context_new(pa_mainloop_get_api(loop_.get()), "Korvu"));
    // Spawning a server would fork the host.
    if (!context_ ||
        pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      return false;
    }
    for (;;) {
      const pa_context_state_t state = pa_context_get_state(context_.get());
      if (state == PA_CONTEXT_READY) return true;
      if (!PA_CONTEXT_IS_GOOD(state) || !pollWhileStarting(deadline)) return false;
    }
  }

  bool record(const char* device, int flags, const pa_sample_spec& format, Deadline deadline) {
    stream_.reset(pa_stream_new(context_.get(), "Capture", &format, nullptr));
    const pa_buffer_attr buffer{
        kServerChooses, kServerChooses, kServerChooses, kServerChooses,
        static_cast<std::uint32_t>(pa_usec_to_bytes(kPacketDuration, &format))};
    const auto allFlags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_ADJUST_LATENCY);
    if (!stream_ || pa_stream_connect_record(stream_.get(), device, &buffer, allFlags) < 0) {
      return false;
    }
    while (pa_stream_get_state(stream_.get()) == PA_STREAM_CREATING) {
      if (!pollWhileStarting(deadline)) return false;
    }
    return pa_stream_get_state(stream_.get()) == PA_STREAM_READY;
  }

  /// Hands on one packet, or waits for one. False once the stream has failed.
  bool forwardPacket() noexcept {
    const void* data = nullptr;
    std::size_t bytes = 0;
    if (pa_stream_peek(stream_.get(), &data, &bytes) < 0) return false;
    if (bytes == 0) return poll(after(kIdleWait));
    try {
      if (data) {
        listener_({static_cast<const std::int16_t*>(data), bytes / sizeof(std::int16_t)});
      } else {
        forwardSilence(bytes / sizeof(std::int16_t));  // A hole, where the server lost sound.
      }
    } catch (...) {
      // That costs one packet, not the stream.
    }
    return pa_stream_drop(stream_.get()) == 0;
  }

  /// Keeps the stream's timing through a hole.
  void forwardSilence(std::size_t samples) {
    static constexpr std::array<std::int16_t, 1024> kSilence{};
    while (samples > 0) {
      const std::size_t piece = std::min(samples, kSilence.size());
      listener_({kSilence.data(), piece});
      samples -= piece;
    }
  }

  bool pollWhileStarting(Deadline deadline) {
    return Clock::now() < deadline && !cancelled_() && poll(after(kCancelInterval));
  }

  bool poll(Deadline deadline) {
    const auto timeoutUs = static_cast<int>(Clock::blockingTime(deadline).count());
    return pa_mainloop_prepare(loop_.get(), timeoutUs) >= 0 && pa_mainloop_poll(loop_.get()) >= 0 &&
           pa_mainloop_dispatch(loop_.get()) >= 0;
  }

  const Listener listener_;
  const Cancelled cancelled_;
  // These three are thread_'s while it runs; others may only wake the loop.
  std::unique_ptr<pa_mainloop, Releaser<pa_mainloop_free>> loop_;
  std::unique_ptr<pa_context, Releaser<pa_context_disconnect, pa_context_unref>> context_;
  std::unique_ptr<pa_stream, Releaser<pa_stream_unref>> stream_;
  std::atomic<bool> stopRequested_ = false;
  Thread thread_;
};

std::unique_ptr<SoundCapture> capture(const char* device, int flags, std::int32_t rate,
                                      SoundCapture::Listener listener,
                                      SoundCapture::Cancelled cancelled) {
  auto capture = std::make_unique<PulseCapture>(std::move(listener), std::move(cancelled));
  if (!capture->start(device, flags, rate)) return nullptr;
  return capture;
}

}  // namespace

std::unique_ptr<SoundCapture> captureMicrophone(std::int32_t rate, SoundCapture::Listener listener,
                                                SoundCapture::Cancelled cancelled) {
  return capture(nullptr, PA_STREAM_NOFLAGS, rate, std::move(listener), std::move(cancelled));
}

std::unique_ptr<SoundCapture> capturePlayback(std::int32_t rate, SoundCapture::Listener listener,
                                              SoundCapture::Cancelled cancelled) {
  // Unmapped, channels are matched by their index instead of being mixed down.
  return capture("@DEFAULT_MONITOR@", PA_STREAM_NO_REMAP_CHANNELS, rate, std::move(listener),
                 std::move(cancelled));
}

}  // namespace korvu::platform
