#pragma once

#include <optional>
#include <string>

namespace korvu::platform {

/// The value that an environment variable has now, whichever runtime of the process set it.
std::optional<std::string> environmentVariable(const char* name);

/// Minutes by which local standard time is ahead of UTC; 0 when unknown.
int utcOffsetMinutes();

int processorCount();

char pathSeparator();

/// True when `path` is a directory afterwards.
bool createDirectory(const char* path);

}  // namespace korvu::platform
