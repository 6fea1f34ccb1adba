#include "platform/Heap.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

namespace korvu::platform {

// Other C libraries have no such call, and give free memory back as they see fit.
void releaseFreeHeap() noexcept {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The second figure is the resident pages. Like every descriptor of the library's, it is not
// inherited by a program that the host starts meanwhile.
std::size_t residentBytes() noexcept {
  std::FILE* const status = std::fopen("/proc/self/statm", "re");
  if (!status) return 0;
  unsigned long size = 0, pages = 0;
  const bool read = std::fscanf(status, "%lu %lu", &size, &pages) == 2;
  std::fclose(status);
  const long pageBytes = sysconf(_SC_PAGESIZE);
  return read && pageBytes > 0 ? pages * static_cast<std::size_t>(pageBytes) : 0;
}

}  // namespace korvu::platform
