#include "core/support/HeapHeld.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <span>

#include "platform/Thread.h"

namespace korvu {
namespace {

// What one thread has noted. A thread without a place of its own, once every place is taken,
// notes in the first, which no thread owns and none but a taker clears.
struct Noted {
  platform::ThreadId thread = 0;  ///< 0 for a free place.
  std::size_t byBody = 0;
  std::size_t byRecords = 0;
};

// Few threads note between two takes: the run threads of the handles, and those of the host that
// free what it kept.
constexpr std::size_t kPlaces = 64;

// Shared by all threads rather than thread_local, which on Windows leaves handles and heap behind
// each time the library is unloaded. Each use is a few steps over a small table, and comes once for
// each body or budget, so a lock that spins does.
constinit std::atomic_flag busy;
constinit Noted noted[kPlaces] = {};

class TableLock {
 public:
  TableLock() noexcept {
    while (busy.test_and_set(std::memory_order_acquire)) platform::yield();
  }
  ~TableLock() { busy.clear(std::memory_order_release); }
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;
};

// The place of the calling thread, made for it if it has none. Called with the table locked.
Noted& placeOfThisThread() noexcept {
  const platform::ThreadId thread = platform::currentThreadId();
  Noted* free = nullptr;
  for (Noted& place : std::span(noted).subspan(1)) {
    if (place.thread == thread) return place;
    if (place.thread == 0 && !free) free = &place;
  }
  if (!free) return noted[0];
  free->thread = thread;
  return *free;
}

void raise(std::size_t Noted::*figure, std::size_t bytes) noexcept {
  const TableLock lock;
  std::size_t& most = placeOfThisThread().*figure;
  most = std::max(most, bytes);
}

}  // namespace

void noteHeapHeldByBody(std::size_t bytes) noexcept { raise(&Noted::byBody, bytes); }

void noteHeapHeldByRecords(std::size_t bytes) noexcept { raise(&Noted::byRecords, bytes); }

std::size_t takeMostHeapHeld() noexcept {
  std::size_t body = 0;
  std::size_t records = 0;
  {
    const TableLock lock;
    for (Noted& place : noted) {
      body = std::max(body, place.byBody);
      records = std::max(records, place.byRecords);
      place = {};
    }
  }
  return body > SIZE_MAX - records ? SIZE_MAX : body + records;
}

void dropHeapHeldByThisThread() noexcept {
  const TableLock lock;
  const platform::ThreadId thread = platform::currentThreadId();
  for (Noted& place : std::span(noted).subspan(1)) {
    if (place.thread == thread) place = {};
  }
}

}  // namespace korvu
