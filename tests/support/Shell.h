#pragma once

#include <filesystem>
#include <string>

namespace korvu::test {

/// Runs a command of the build machine's shell in `directory`, also from under Wine, and returns
/// what it printed. Throws when it fails.
std::string runShell(const std::string& command, const std::filesystem::path& directory);

/// Starts the shell on a script in `directory`. It may return before the script has ended.
void startScript(const std::string& name, const std::filesystem::path& directory);

}  // namespace korvu::test
