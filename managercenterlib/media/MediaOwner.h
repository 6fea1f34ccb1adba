#pragma once

#include <string>

namespace korvu {

/// The manage centre, as the client task manager sees it. Any thread may call it.
class MediaOwner {
 public:
  /// As the host gave it.
  virtual std::string getServerHost() const = 0;

  /// The same host in dotted form, so that opening a channel never waits for the name service.
  virtual std::string getServerDottedAddress() const = 0;

  // Both wait for the answer, and give a KorvuResult.
  virtual int requestAppSessionReadNext() = 0;
  virtual int requestAppSessionNext() = 0;

 protected:
  ~MediaOwner() = default;
};

}  // namespace korvu
