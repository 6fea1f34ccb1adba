#include "core/support/BudgetedResource.h"

#include <algorithm>

#include "core/support/HeapHeld.h"
#include "platform/BulkMemory.h"

namespace korvu {

// Bulk memory is aligned as operator new is, which every record and array needs at most. A block is
// charged what the system holds for it: beside it a header, rounded up, or for a large block whole
// pages.
void* BudgetedResource::do_allocate(std::size_t bytes, std::size_t alignment) {
  const std::size_t charged = platform::bulkBytes(bytes);
  if (overspent_ || charged > left_ || alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
    overspent_ = true;
    throw OverBudget();
  }
  void* const block = platform::allocateBulk(bytes);
  left_ -= charged;
  held_ += charged;
  kept_ += platform::keptOnceFreed(bytes);
  mostKept_ = std::max(mostKept_, kept_);
  return block;
}

// What a block is charged grows with it, so the most that fits is found by halving.
std::size_t BudgetedResource::roomFor(std::size_t size) const {
  std::size_t fits = 0;
  for (std::size_t more = left() / size + 1; fits + 1 < more;) {
    const std::size_t count = fits + (more - fits) / 2;
    (affords(platform::bulkBytes(count * size)) ? fits : more) = count;
  }
  return fits;
}

void BudgetedResource::do_deallocate(void* block, std::size_t bytes, std::size_t) {
  platform::freeBulk(block, bytes);
  const std::size_t charged = platform::bulkBytes(bytes);
  left_ += charged;
  held_ -= charged;
  kept_ -= platform::keptOnceFreed(bytes);
}

BudgetedResource::~BudgetedResource() { noteHeapHeldByRecords(mostKept_); }

}  // namespace korvu
