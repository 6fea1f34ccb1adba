#include "platform/Heap.h"

#include <malloc.h>
#include <windows.h>
// After windows.h.
#include <psapi.h>

namespace korvu::platform {

// The heap that the C runtime allocates from, which may be the process's own: compacting that one
// as well would walk the same heap twice, or the host's for nothing of the library's.
void releaseFreeHeap() noexcept { _heapmin(); }

std::size_t residentBytes() noexcept {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)
             ? counters.WorkingSetSize
             : 0;
}

}  // namespace korvu::platform
