#pragma once

#include <memory>
#include <string>

#include "platform/Process.h"

namespace korvu {

/// The separate program that plays the server's broadcasts.
class PlayerProcess {
 public:
  /// Ends every player, then starts one. False when the host text could not be one argument, which
  /// changes nothing, or when the program did not start.
  bool start(const std::string& host, int port, int sampleRate);

  /// Ends every player on the machine, whoever started it.
  void stop();

 private:
  std::unique_ptr<platform::ChildProcess> child_;
};

}  // namespace korvu
