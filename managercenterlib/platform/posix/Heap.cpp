#include "platform/Heap.h"

#include <malloc.h>

namespace korvu::platform {

// Other C libraries have no such call, and give free memory back as they see fit.
void releaseFreeHeap() noexcept {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace korvu::platform
