#include "platform/BulkMemory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <new>

namespace korvu::platform {
namespace {

constexpr std::size_t kHugePage = 2 << 20;
constexpr std::size_t kOwnMappingFrom = kHugePage / 2;
// The heap maps a block this large or larger by itself, in whole pages; it may raise the bound
// later, and then holds the block among others, in no more.
constexpr std::size_t kHeapMapsFrom = std::size_t{128} << 10;

std::size_t roundUp(std::size_t bytes, std::size_t unit) {
  return (bytes + unit - 1) / unit * unit;
}

std::size_t pageSize() {
  static const auto size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

}  // namespace

// glibc maps a block by itself as a chunk of its size and 8 bytes, in 16s, behind 8 bytes more, in
// whole pages. A block that is mapped here takes the pages that the heap's would take, a page more
// than it needs at the most, so that no block is charged less than a smaller one, and each holds
// what it is charged.
std::size_t bulkBytes(std::size_t bytes) {
  constexpr std::size_t kSizeField = 8;
  constexpr std::size_t kChunkUnit = 16;
  const std::size_t held = heapBytes(bytes);
  if (held < kHeapMapsFrom) return held;
  if (bytes > SIZE_MAX - 2 * kSizeField - kChunkUnit - pageSize()) return SIZE_MAX;
  return roundUp(roundUp(bytes + kSizeField, kChunkUnit) + kSizeField, pageSize());
}

std::size_t keptOnceFreed(std::size_t bytes) {
  return bytes < kOwnMappingFrom ? bulkBytes(bytes) : 0;
}

// A mapping of its own can have huge pages without changing the host's heap, and goes straight back
// to the system. Only the huge pages that the block fills are asked for: one that it filled in part
// would hold up to 2 MiB for a few bytes, and the rest has pages of the usual size. A huge page
// needs a start on its boundary, which the system gives only to mappings of whole huge pages, so
// more is reserved than the block needs and what lies outside the block is given back at once.
void* allocateBulk(std::size_t bytes) {
  if (bytes < kOwnMappingFrom) return std::allocator<char>().allocate(bytes);
  const std::size_t size = bulkBytes(bytes);
  // No block has half the addresses, and what is reserved around one must not wrap.
  if (size > SIZE_MAX / 2) throw std::bad_alloc();
  const std::size_t huge = size / kHugePage * kHugePage;
  const std::size_t reserved = huge == 0 ? size : size + kHugePage - pageSize();
  void* const start =
      mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (start == MAP_FAILED) throw std::bad_alloc();
  char* const first = static_cast<char*>(start);
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(first);
  char* const block = huge == 0 ? first : first + (roundUp(address, kHugePage) - address);
  if (block != first) munmap(first, static_cast<std::size_t>(block - first));
  if (char* const end = block + size; end != first + reserved)
    munmap(end, static_cast<std::size_t>(first + reserved - end));
  if (huge != 0) madvise(block, huge, MADV_HUGEPAGE);
  return block;
}

void freeBulk(void* block, std::size_t bytes) noexcept {
  if (bytes < kOwnMappingFrom)
    return std::allocator<char>().deallocate(static_cast<char*>(block), bytes);
  munmap(block, bulkBytes(bytes));
}

}  // namespace korvu::platform
