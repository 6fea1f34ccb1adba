#include "platform/BulkMemory.h"

#include <sys/mman.h>

#include <memory>
#include <new>

namespace korvu::platform {
namespace {

constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kOwnMappingFrom = kHugePage / 2;

std::size_t wholePages(std::size_t bytes) {
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

}  // namespace

// A mapping of its own can have huge pages without changing the host's heap, and goes straight back
// to the system.
void* allocateBulk(std::size_t bytes) {
  if (bytes < kOwnMappingFrom) return std::allocator<char>().allocate(bytes);
  void* const block =
      mmap(nullptr, wholePages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  madvise(block, wholePages(bytes), MADV_HUGEPAGE);
  return block;
}

void freeBulk(void* block, std::size_t bytes) noexcept {
  if (bytes < kOwnMappingFrom)
    return std::allocator<char>().deallocate(static_cast<char*>(block), bytes);
  munmap(block, wholePages(bytes));
}

}  // namespace korvu::platform
