#pragma once

#include <string>

#include "core/support/ZTUdpSocket.h"
#include "media/SessionOwner.h"
#include "platform/Thread.h"

namespace korvu {

/// Receives a broadcast over UDP and hands its sound to the owner. For one thread, and not the one
/// on which the owner gets the sound.
class ZTLiveSession {
 public:
  explicit ZTLiveSession(SessionOwner& owner) : owner_(owner) {}
  virtual ~ZTLiveSession() { ZTLiveSession::stop(); }

  void init(const char* host, int port, int sampleRate);

  /// False when it could not start.
  virtual bool start();
  virtual void stop();

 protected:
  std::string host_;
  int port_ = 0;
  int sampleRate_ = 0;

 private:
  void receiveLoop();

  SessionOwner& owner_;
  ZTUdpSocket channel_;
  platform::Thread thread_;
};

}  // namespace korvu
