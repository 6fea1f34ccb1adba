#include "platform/BulkMemory.h"

#include <memory>

namespace korvu::platform {

// The heap already maps large blocks by themselves, and large pages would need a privilege.
void* allocateBulk(std::size_t bytes) { return std::allocator<char>().allocate(bytes); }

// The heap keeps each block in little more than its size.
std::size_t bulkBytes(std::size_t bytes) { return bytes; }

void freeBulk(void* block, std::size_t bytes) noexcept {
  std::allocator<char>().deallocate(static_cast<char*>(block), bytes);
}

}  // namespace korvu::platform
