#pragma once

namespace korvu {

/// The user of a capture source, as the source sees it. It outlives the source, and may be called
/// from any thread.
class FrameSink {
 public:
  /// Sends one encoded frame. It may block, so a sound driver's own callback must not call it.
  virtual void deliverFrame(const char* data, int len) = 0;

  /// The source's readFrame() has something to give. Never blocks.
  virtual void notifyFrameReady() = 0;

  /// While paused, a source drops what it captures.
  virtual bool isPaused() const = 0;

  /// Whether a source that is still opening its device should give up.
  virtual bool isStopping() const = 0;

 protected:
  ~FrameSink() = default;
};

}  // namespace korvu
