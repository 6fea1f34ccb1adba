#include "platform/Mutex.h"

#include <windows.h>

namespace korvu::platform {
namespace {

CRITICAL_SECTION* sectionIn(void* room) { return static_cast<CRITICAL_SECTION*>(room); }

}  // namespace

// Without its debugging record, a critical section allocates nothing.
Mutex::Mutex() noexcept {
  static_assert(sizeof(CRITICAL_SECTION) <= sizeof native_);
  InitializeCriticalSectionEx(sectionIn(native_), 0, CRITICAL_SECTION_NO_DEBUG_INFO);
}

Mutex::~Mutex() { DeleteCriticalSection(sectionIn(native_)); }

void Mutex::lock() noexcept { EnterCriticalSection(sectionIn(native_)); }

void Mutex::unlock() noexcept { LeaveCriticalSection(sectionIn(native_)); }

}  // namespace korvu::platform
