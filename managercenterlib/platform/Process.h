#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvu::platform {

/// A program that the library has started. It is ended by name, with killProcessesByName(), before
/// this is destroyed.
class ChildProcess {
 public:
  virtual ~ChildProcess() = default;
};

/// Starts `executable` from the current directory: hidden, without a shell, and inheriting no
/// socket or open file. The arguments include the zeroth, and hold no blanks or quotes. Null on
/// failure.
std::unique_ptr<ChildProcess> startProcess(const std::string& executable,
                                           std::vector<std::string> arguments);

/// Ends every process whose image has exactly this name, waiting up to a second for each.
void killProcessesByName(std::string_view imageName);

}  // namespace korvu::platform
