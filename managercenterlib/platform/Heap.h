#pragma once

namespace korvu::platform {

/// Gives the memory that the heap of the library's allocations holds free back to the system.
/// Freed memory otherwise stays with the process, scattered between the blocks that are still in
/// use, until the heap needs it again. It may walk every heap of the process, the host's too, and
/// hold each one's lock while it does, so it is for when much is known to be free.
void releaseFreeHeap() noexcept;

}  // namespace korvu::platform
