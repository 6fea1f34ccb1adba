#include "platform/System.h"

#include <windows.h>

namespace korvu::platform {

// Not getenv: it reads a copy that a host built on another C runtime never updates.
std::optional<std::string> environmentVariable(const char* name) {
  const DWORD room = GetEnvironmentVariableA(name, nullptr, 0);
  if (room == 0) return std::nullopt;
  std::string value(room, '\0');
  const DWORD length = GetEnvironmentVariableA(name, value.data(), room);
  value.resize(length < room ? length : 0);
  return value;
}

int utcOffsetMinutes() {
  TIME_ZONE_INFORMATION zone;
  return GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ? 0 : -zone.Bias;
}

int processorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return static_cast<int>(system.dwNumberOfProcessors);
}

char pathSeparator() { return '\\'; }

bool createDirectory(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return true;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace korvu::platform
