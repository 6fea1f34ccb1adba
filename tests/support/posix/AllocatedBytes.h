#pragma once

#include <malloc.h>

#include <cstddef>

// A sanitizer's heap has its own count, and the C library's says nothing of it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace korvu::test {

/// What the process's heap holds for blocks in use now, whatever it keeps free.
inline std::size_t allocatedBytes() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

}  // namespace korvu::test
