#include "platform/BulkMemory.h"

#include <cstdint>
#include <memory>

namespace korvu::platform {

// The heap already maps large blocks by themselves, and large pages would need a privilege.
void* allocateBulk(std::size_t bytes) { return std::allocator<char>().allocate(bytes); }

// The heap maps a large block by itself, in whole pages of 4 KiB, behind a header of 64 bytes.
// Such pages are charged from 128 KiB on, as on other systems, which is never less than the heap
// holds, nor less than a smaller block is charged.
std::size_t bulkBytes(std::size_t bytes) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kMappedFrom = std::size_t{128} << 10;
  constexpr std::size_t kMappedHeader = 64;
  constexpr std::size_t kGranularity = 16;
  const std::size_t held = heapBytes(bytes);
  if (held < kMappedFrom) return held;
  if (bytes > SIZE_MAX - kGranularity - kMappedHeader - kPage) return SIZE_MAX;
  const std::size_t mapped =
      (bytes + kGranularity - 1) / kGranularity * kGranularity + kMappedHeader;
  return (mapped + kPage - 1) / kPage * kPage;
}

std::size_t keptOnceFreed(std::size_t bytes) {
  constexpr std::size_t kMappedAloneFrom = std::size_t{1} << 20;
  return heapBytes(bytes) < kMappedAloneFrom ? bulkBytes(bytes) : 0;
}

void freeBulk(void* block, std::size_t bytes) noexcept {
  std::allocator<char>().deallocate(static_cast<char*>(block), bytes);
}

}  // namespace korvu::platform
