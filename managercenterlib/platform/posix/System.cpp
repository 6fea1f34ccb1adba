#include "platform/System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace korvu::platform {

std::optional<std::string> environmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return value;
}

int utcOffsetMinutes() {
  tzset();
  return static_cast<int>(-timezone / 60);
}

int processorCount() { return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)); }

char pathSeparator() { return '/'; }

bool createDirectory(const char* path) {
  struct stat found {};
  return mkdir(path, 0777) == 0 || (stat(path, &found) == 0 && S_ISDIR(found.st_mode));
}

}  // namespace korvu::platform
