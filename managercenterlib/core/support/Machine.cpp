#include "core/support/Machine.h"

#include "platform/System.h"

namespace korvu {

int processorCount() { return platform::processorCount(); }

int ensureDirectory(const char* path) { return path && platform::createDirectory(path) ? 0 : -1; }

int makeDirs(char* path) {
  if (!path) return -1;
  for (char* next = path; *next != '\0'; ++next) {
    if (*next != '/' && *next != '\\') continue;
    *next = '\0';
    if (next != path) ensureDirectory(path);  // A failure here makes the last step fail too.
    *next = platform::pathSeparator();
  }
  return ensureDirectory(path);
}

}  // namespace korvu
