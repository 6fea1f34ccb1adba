#include <windows.h>

#include <stdexcept>

#include "support/Shell.h"

namespace korvu::test {

// Wine starts a Unix program like any other, but gives no handles for it.
void startScript(const std::string& name, const std::filesystem::path& directory) {
  std::string command = "sh " + name;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA("Z:\\bin\\sh", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.string().c_str(), &startup, &process)) {
    throw std::runtime_error("Cannot run " + command + "; these tests need Wine");
  }
}

}  // namespace korvu::test
