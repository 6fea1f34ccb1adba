#pragma once

#include <atomic>

#include "platform/Event.h"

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

  void waitUntil(platform::Deadline deadline) { ended_.waitUntil(deadline); }

  bool isAnswered() const { return answered_; }
  bool getResult() const { return result_; }

 private:
  std::atomic<bool> result_ = false;
  std::atomic<bool> answered_ = false;
  platform::Event ended_;
};

}  // namespace korvu
