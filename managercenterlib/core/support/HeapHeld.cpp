#include "core/support/HeapHeld.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace korvu {
namespace {

struct Most {
  std::size_t body = 0;
  std::size_t records = 0;
};

// Nothing to construct or destroy, so that a thread that never reads pays nothing for it.
thread_local constinit Most most;

}  // namespace

void noteHeapHeldByBody(std::size_t bytes) noexcept { most.body = std::max(most.body, bytes); }

void noteHeapHeldByRecords(std::size_t bytes) noexcept {
  most.records = std::max(most.records, bytes);
}

std::size_t takeMostHeapHeld() noexcept {
  const Most taken = std::exchange(most, Most{});
  return taken.body > SIZE_MAX - taken.records ? SIZE_MAX : taken.body + taken.records;
}

}  // namespace korvu
