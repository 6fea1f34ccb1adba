#include "media/PlayerProcess.h"

#include <algorithm>

namespace korvu {
namespace {

constexpr char kImageName[] = "ToneRunner.exe";

bool isOneArgument(const std::string& text) {
  return !text.empty() && std::none_of(text.begin(), text.end(), [](unsigned char c) {
    return c <= ' ' || c == '"' || c == '\'';
  });
}

}  // namespace

bool PlayerProcess::start(const std::string& host, int port, int sampleRate) {
  if (!isOneArgument(host)) return false;
  stop();
  child_ = platform::startProcess(
      kImageName, {"player", host, std::to_string(port), "1", "0", std::to_string(sampleRate)});
  return child_ != nullptr;
}

void PlayerProcess::stop() {
  platform::killProcessesByName(kImageName);
  child_.reset();
}

}  // namespace korvu
