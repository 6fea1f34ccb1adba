#include "core/support/HeapHeld.h"

#include <atomic>
#include <cstdint>

namespace korvu {
namespace {

// Shared by all threads rather than thread_local, which on Windows leaves handles and heap behind
// each time the library is unloaded.
constinit std::atomic<std::size_t> mostByBody = 0;
constinit std::atomic<std::size_t> mostByRecords = 0;

void raise(std::atomic<std::size_t>& most, std::size_t bytes) noexcept {
  std::size_t seen = most.load(std::memory_order_relaxed);
  while (bytes > seen && !most.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
  }
}

}  // namespace

void noteHeapHeldByBody(std::size_t bytes) noexcept { raise(mostByBody, bytes); }

void noteHeapHeldByRecords(std::size_t bytes) noexcept { raise(mostByRecords, bytes); }

std::size_t takeMostHeapHeld() noexcept {
  const std::size_t body = mostByBody.exchange(0, std::memory_order_relaxed);
  const std::size_t records = mostByRecords.exchange(0, std::memory_order_relaxed);
  return body > SIZE_MAX - records ? SIZE_MAX : body + records;
}

}  // namespace korvu
