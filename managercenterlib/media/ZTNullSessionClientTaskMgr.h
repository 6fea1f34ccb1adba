#pragma once

#include "media/ZTClientTaskMgr.h"
#include "media/codec/ImaAdpcm.h"

namespace korvu {

/// A client task manager that takes PCM, one block's worth at a time, and sends it as ADPCM.
class ZTNullSessionClientTaskMgr final : public ZTClientTaskMgr {
 public:
  using ZTClientTaskMgr::ZTClientTaskMgr;
  ~ZTNullSessionClientTaskMgr() override;

  /// -1 for anything but 505 samples, and while the server has named no port.
  int sendMediaData(const char* pcm, int len, const ZTSession* sender) override;
  void setCaptureTarget(const char* host, int port) override;

 private:
  RecursiveLock encoderLock_;
  ImaAdpcmState encoder_;  // Guarded by encoderLock_.
};

}  // namespace korvu
