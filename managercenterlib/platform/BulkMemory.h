#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace korvu::platform {

/// Like operator new, for a block that may be many megabytes and is filled at once. Touching fresh
/// memory page by page can cost more than all the work on a long list.
void* allocateBulk(std::size_t bytes);
void freeBulk(void* block, std::size_t bytes) noexcept;

/// What the heap holds for a block of `bytes` among others, at least. Each heap keeps a header
/// beside each block and rounds both up to its granularity, with a least block: on glibc's heap a
/// block takes its size and 8 bytes, in 16s, and at least 32; on Windows's heap a header of 16 and
/// the same granularity. One rule above both holds on each, so that a budget, and what it is said
/// to fit, agree everywhere. A block of 4 bytes holds 32, and many tiny arrays hold many times
/// their entries. Saturates.
constexpr std::size_t heapBytes(std::size_t bytes) {
  constexpr std::size_t kHeader = 16;
  constexpr std::size_t kGranularity = 16;
  constexpr std::size_t kLeast = 32;
  if (bytes > SIZE_MAX - kHeader - kGranularity) return SIZE_MAX;
  return std::max(kLeast, (bytes + kHeader + kGranularity - 1) / kGranularity * kGranularity);
}

/// What a block of `bytes` from allocateBulk() holds of the system's memory once it is filled:
/// heapBytes(bytes), or whole pages, with the heap's header, for a block that may be mapped by
/// itself. A larger block is never charged less, so that the most that fits is found by halving.
/// Saturates.
std::size_t bulkBytes(std::size_t bytes);

/// What the heap may keep of a block of `bytes` from allocateBulk() once it is freed, until it is
/// given back (see releaseFreeHeap): bulkBytes(bytes) for a block among others, and nothing for one
/// that is mapped by itself, which goes straight back to the system.
std::size_t keptOnceFreed(std::size_t bytes);

template <class T>
struct BulkAllocator {
  using value_type = T;

  BulkAllocator() = default;
  template <class Other>
  BulkAllocator(const BulkAllocator<Other>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(allocateBulk(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { freeBulk(block, count * sizeof(T)); }

  bool operator==(const BulkAllocator&) const = default;
};

}  // namespace korvu::platform
