#pragma once

#include <atomic>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace korvu {

/// The answer flags of one waited request: the run thread stores the outcome for the thread that
/// waits. No other request's answer can reach them.
class ZTMgrMsg {
 public:
  void reset() { result_ = answered_ = false; }

  /// Ends the wait; with `answered` false, without an answer.
  void setResult(bool result, bool answered) {
    if (answered) {
      result_ = result;
      answered_ = true;
    }
    ended_.signal();
  }

  void waitUntil(platform::Deadline deadline) {
    // A server on the same machine answers in less time than going to sleep and waking takes.
    const platform::Deadline soon = platform::after(kLookBeforeSleeping);
    for (int looks = 0; looks < kMaxLooks && !answered_ && platform::Clock::now() < soon; ++looks)
      platform::yield();
    if (!answered_) ended_.waitUntil(deadline);
  }

  bool isAnswered() const { return answered_; }
  bool getResult() const { return result_; }

 private:
  static constexpr std::chrono::microseconds kLookBeforeSleeping{50};
  static constexpr int kMaxLooks = 200;

  std::atomic<bool> result_ = false;
  std::atomic<bool> answered_ = false;
  platform::Event ended_;
};

}  // namespace korvu
