/*
 * Runs the script with `sh` inside its directory, waits for it to end, and throws unless it exits
 * with 0.
 */
#include <cstdlib>
#include <stdexcept>

#include "support/Shell.h"

namespace korvu::test {

void startScript(const std::string& name, const std::filesystem::path& directory) {
  const std::string command = "cd '" + directory.string() + "' && sh " + name;
  if (std::system(command.c_str()) != 0) throw std::runtime_error("Cannot run " + command);
}

}  // namespace korvu::test
