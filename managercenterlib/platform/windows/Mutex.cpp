#include "platform/Mutex.h"

#include <windows.h>

namespace korvu::platform {
namespace {

SRWLOCK* lockIn(void* room) { return static_cast<SRWLOCK*>(room); }

}  // namespace

// A slim lock is one word that the system waits on by its address: it allocates nothing and opens
// no handle, not even at its first contention, as a critical section may. So what the process holds
// does not change with how its threads happen to meet. It is not re-entrant, which RecursiveLock
// sees to.
Mutex::Mutex() noexcept {
  static_assert(sizeof(SRWLOCK) <= sizeof native_);
  InitializeSRWLock(lockIn(native_));
}

// An SRW lock needs no winding up.
Mutex::~Mutex() = default;

void Mutex::lock() noexcept { AcquireSRWLockExclusive(lockIn(native_)); }

void Mutex::unlock() noexcept { ReleaseSRWLockExclusive(lockIn(native_)); }

}  // namespace korvu::platform
