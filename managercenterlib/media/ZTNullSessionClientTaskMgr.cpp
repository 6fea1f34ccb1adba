#include "media/ZTNullSessionClientTaskMgr.h"

#include <cstring>

namespace korvu {

// The sessions call this class's members, so they have to end before it does.
ZTNullSessionClientTaskMgr::~ZTNullSessionClientTaskMgr() {
  stopForGood();
  joinSessions();
}

int ZTNullSessionClientTaskMgr::sendMediaData(const char* pcm, int len, const ZTSession* sender) {
  if (!pcm || len / 2 != kAdpcmBlockSamples || !hasCapturePort()) return kResultInvalid;
  std::int16_t samples[kAdpcmBlockSamples];
  std::memcpy(samples, pcm, sizeof samples);  // The host's bytes need not be aligned.
  std::uint8_t block[kAdpcmBlockBytes];
  {
    const LockGuard guard(&encoderLock_);
    imaAdpcmEncodeBlock(samples, block, &encoder_);
  }
  return ZTClientTaskMgr::sendMediaData(reinterpret_cast<char*>(block), sizeof block, sender);
}

void ZTNullSessionClientTaskMgr::setCaptureTarget(const char* host, int port) {
  ZTClientTaskMgr::setCaptureTarget(host, port);
  const LockGuard guard(&encoderLock_);
  encoder_ = {};
}

}  // namespace korvu
