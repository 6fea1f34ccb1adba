#pragma once

#include <atomic>
#include <mutex>
#include <system_error>

#include "platform/Event.h"
#include "platform/Mutex.h"
#include "platform/SoundCapture.h"
#include "platform/windows/UniqueHandle.h"

namespace korvu::platform {

/// All that a device loop shares with its owner, so that the loop can outlive the owner.
class CaptureLink {
 public:
  explicit CaptureLink(SoundCapture::Listener listener) : listener_(std::move(listener)) {
    if (!wake_) throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  }

  // The loop's side.

  void reportStarted() noexcept {
    started_ = true;
    progress_.signal();
  }

  void deliver(std::span<const std::int16_t> samples) noexcept {
    try {
      const std::lock_guard guard(listenerMutex_);
      if (!stopRequested_) listener_(samples);
    } catch (...) {
      // That costs one packet, not the stream.
    }
  }

  /// Sleeps for `time`, or until wakeEvent() is set. False when the loop is to stop.
  bool wait(std::chrono::milliseconds time) noexcept {
    if (!stopRequested_) WaitForSingleObject(wake_.get(), static_cast<DWORD>(time.count()));
    return !stopRequested_;
  }

  HANDLE wakeEvent() const { return wake_.get(); }

  void reportEnded() noexcept {
    ended_ = true;
    progress_.signal();
  }

  // The owner's side.

  bool waitUntilStarted(Deadline deadline, const SoundCapture::Cancelled& cancelled) {
    while (!started_ && !ended_ && Clock::now() < deadline && !cancelled()) {
      progress_.waitUntil(after(SoundCapture::kCancelInterval));
    }
    return started_ && !ended_;
  }

  /// Once this returns, the listener is not running and will not be called again.
  void requestStop() {
    stopRequested_ = true;
    SetEvent(wake_.get());
    const std::lock_guard guard(listenerMutex_);
    listener_ = nullptr;
  }

  bool waitUntilEnded(Deadline deadline) {
    while (!ended_ && progress_.waitUntil(deadline)) {
    }
    return ended_;
  }

 private:
  Mutex listenerMutex_;
  SoundCapture::Listener listener_;  // Guarded by listenerMutex_.
  std::atomic<bool> started_ = false;
  std::atomic<bool> stopRequested_ = false;
  std::atomic<bool> ended_ = false;
  Event progress_;
  const UniqueHandle wake_{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
};

}  // namespace korvu::platform
