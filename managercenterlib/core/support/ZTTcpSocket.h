#pragma once

#include "core/support/ZTUdpSocket.h"

namespace korvu {

/// A channel to one of the server's media ports, over TCP.
class ZTTcpSocket : public ZTUdpSocket {
 public:
  int open(const char* host, int port) override;

  /// The bytes that went out. A short count closes the channel: the stream has no framing, so the
  /// server could not find the start of the next frame.
  int send(const char* data, int len) override;

  /// 0, with `outLen` 0 when nothing came or the server has closed; -1 on failure.
  int receive(char* buf, int size, int* outLen) override;

  bool isTcp() const override { return true; }
};

}  // namespace korvu
