#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvu::platform {

/// Never 0. Unlike std::thread::id on MinGW, it leaves nothing allocated in the host's threads.
using ThreadId = std::uintptr_t;
ThreadId currentThreadId() noexcept;

/// The value that an environment variable has now, whichever runtime of the process set it.
std::optional<std::string> environmentVariable(const char* name);

/// Minutes by which local standard time is ahead of UTC; 0 when unknown.
int utcOffsetMinutes();

char pathSeparator();

/// True when `path` is a directory afterwards.
bool createDirectory(const char* path);

}  // namespace korvu::platform
