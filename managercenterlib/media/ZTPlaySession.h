#pragma once

#include "media/PlayerProcess.h"
#include "media/ZTLiveSession.h"

namespace korvu {

/// Plays a broadcast by leaving it to the external player.
class ZTPlaySession final : public ZTLiveSession {
 public:
  using ZTLiveSession::ZTLiveSession;

  bool start() override { return player_.start(host_, port_, sampleRate_); }
  void stop() override { player_.stop(); }

 private:
  PlayerProcess player_;
};

}  // namespace korvu
