#pragma once

#include <cstddef>

namespace korvu::platform {

/// Like operator new, for a block that may be many megabytes and is filled at once. Touching fresh
/// memory page by page can cost more than all the work on a long list.
void* allocateBulk(std::size_t bytes);
void freeBulk(void* block, std::size_t bytes) noexcept;

/// What a block of `bytes` holds of the system's memory once it is filled: at least `bytes`.
std::size_t bulkBytes(std::size_t bytes);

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
