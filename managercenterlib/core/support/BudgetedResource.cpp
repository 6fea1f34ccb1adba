#include "core/support/BudgetedResource.h"

#include <new>

#include "platform/BulkMemory.h"

namespace korvu {

// Bulk memory is aligned as operator new is, which every record and array needs at most.
void* BudgetedResource::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (overspent_ || bytes > left_ || alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    overspent_ = true;
    throw std::bad_alloc();
  }
  void* const block = platform::allocateBulk(bytes);
  left_ -= bytes;
  held_ += bytes;
  return block;
}

void BudgetedResource::do_deallocate(void* block, std::size_t bytes, std::size_t) {
  platform::freeBulk(block, bytes);
  left_ += bytes;
  held_ -= bytes;
}

}  // namespace korvu
