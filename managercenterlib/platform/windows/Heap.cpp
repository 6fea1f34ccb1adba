#include "platform/Heap.h"

#include <malloc.h>
#include <windows.h>

namespace korvu::platform {

// The C runtime may keep a heap of its own, or use the process's heap: both are compacted.
void releaseFreeHeap() noexcept {
  _heapmin();
  HeapCompact(GetProcessHeap(), 0);
}

}  // namespace korvu::platform
