#include "support/Shell.h"

#include <stdexcept>
#include <thread>

#include "support/ScratchDirectory.h"

namespace korvu::test {

std::string runShell(const std::string& command, const std::filesystem::path& directory) {
  using namespace std::chrono_literals;
  // Under Wine there is no process to wait for, so the script leaves its status in a file.
  std::filesystem::remove(directory / "status");
  std::ofstream(directory / "script", std::ios::binary)
      << "(" << command << ") </dev/null >output 2>&1; echo $? >ending; mv ending status\n";
  startScript("script", directory);
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!std::filesystem::exists(directory / "status")) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error(command + " hangs");
    std::this_thread::sleep_for(5ms);
  }
  const std::string output = readFile(directory / "output");
  if (readFile(directory / "status") != "0\n") throw std::runtime_error(command + ": " + output);
  return output;
}

}  // namespace korvu::test
