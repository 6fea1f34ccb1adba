#pragma once

#include <fstream>
#include <string>

namespace korvu::test {

/// The most memory that the process has held since the last call, in KiB.
inline long peakSinceLast() {
  std::ifstream status("/proc/self/status");
  long peak = -1;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(line.find_first_of("0123456789")));
  }
  std::ofstream("/proc/self/clear_refs") << "5";
  return peak;
}

}  // namespace korvu::test
