#include "platform/Heap.h"

#include <malloc.h>

namespace korvu::platform {

// The heap that the C runtime allocates from, which may be the process's own: compacting that one
// as well would walk the same heap twice, or the host's for nothing of the library's.
void releaseFreeHeap() noexcept { _heapmin(); }

}  // namespace korvu::platform
