#pragma once

namespace korvu::platform {

/// Gives the memory that the process's heap holds free back to the system. Freed memory otherwise
/// stays with the process, scattered between the blocks that are still in use, until the heap needs
/// it again. It walks the whole heap, so it is for after rare, large work.
void releaseFreeHeap() noexcept;

}  // namespace korvu::platform
