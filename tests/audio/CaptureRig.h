#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "audio/FrameSink.h"
#include "platform/Event.h"
#include "platform/SoundCapture.h"

namespace korvu::test {

/// A capture source whose device is the test.
template <class Source>
class HandFed final : public Source {
 public:
  using Source::Source;

  void feed(std::span<const std::int16_t> samples) { listener_(samples); }

  int devicesOpened = 0;

 private:
  std::unique_ptr<platform::SoundCapture> openDevice(
      platform::SoundCapture::Listener listener) override {
    ++devicesOpened;
    listener_ = std::move(listener);
    return std::make_unique<platform::SoundCapture>();
  }

  platform::SoundCapture::Listener listener_;
};

/// Uses a capture source as a playback session does, and collects its frames.
template <class Source>
class CaptureRig final : public FrameSink {
 public:
  static constexpr int kHeadroom = 12;

  int open() { return source.open(nullptr, kHeadroom, &buffer, &length); }

  /// Reads until the source has nothing more, and returns all frames so far, read or pushed.
  std::string frames() {
    while (source.readFrame() > 0 && *length > 0) {
      deliverFrame(*buffer + kHeadroom, *length - kHeadroom);
    }
    const std::lock_guard guard(mutex_);
    return frames_;
  }

  /// Reads only when the source has given word.
  std::string waitForFrames(std::size_t bytes) {
    const auto deadline = platform::after(std::chrono::seconds(30));
    while (news_.waitUntil(deadline)) {
      if (std::string all = frames(); all.size() >= bytes) return all;
    }
    ADD_FAILURE() << "The sound did not come";
    return {};
  }

  /// The length of each frame so far, read or pushed, without reading.
  std::vector<int> lengths() {
    const std::lock_guard guard(mutex_);
    return lengths_;
  }

  void deliverFrame(const char* data, int len) override {
    const std::lock_guard guard(mutex_);
    frames_.append(data, len);
    lengths_.push_back(len);
    news_.signal();
  }
  void notifyFrameReady() override { news_.signal(); }
  bool isStopping() const override { return false; }
  bool isPaused() const override { return paused; }

 private:
  std::mutex mutex_;
  std::string frames_;        // Guarded by mutex_.
  std::vector<int> lengths_;  // Guarded by mutex_.
  platform::Event news_;

 public:
  std::atomic<bool> paused = false;
  char** buffer = nullptr;
  std::int32_t* length = nullptr;
  Source source{this};  // Last, since its thread uses the rest.
};

}  // namespace korvu::test
