#pragma once

#include "platform/Thread.h"
#include "platform/windows/CaptureLink.h"

namespace korvu::platform {

/// Runs a device loop, its set-up and clean-up included, on a thread of its own. Calls into a sound
/// driver have no time limit, so this is how its owner's waits get one.
class CaptureThread final : public SoundCapture {
 public:
  using Loop = std::function<void(CaptureLink&)>;

  /// Null unless the loop reports in time that it has started.
  static std::unique_ptr<SoundCapture> start(Loop loop, Listener listener, Cancelled cancelled);

  CaptureThread(Loop loop, Listener listener);
  ~CaptureThread() override;

 private:
  const std::shared_ptr<CaptureLink> link_;
  Thread thread_;
};

}  // namespace korvu::platform
