#include "core/support/BudgetedResource.h"

#include "platform/BulkMemory.h"

namespace korvu {

// Bulk memory is aligned as operator new is, which every record and array needs at most. A block is
// charged what the system holds for it, which for a large block is whole pages.
void* BudgetedResource::do_allocate(std::size_t bytes, std::size_t alignment) {
  const std::size_t charged = platform::bulkBytes(bytes);
  if (overspent_ || charged > left_ || alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    overspent_ = true;
    throw OverBudget();
  }
  void* const block = platform::allocateBulk(bytes);
  left_ -= charged;
  held_ += charged;
  return block;
}

void BudgetedResource::do_deallocate(void* block, std::size_t bytes, std::size_t) {
  platform::freeBulk(block, bytes);
  const std::size_t charged = platform::bulkBytes(bytes);
  left_ += charged;
  held_ -= charged;
}

}  // namespace korvu
