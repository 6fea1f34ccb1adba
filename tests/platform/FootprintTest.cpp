#include <windows.h>

#include <gtest/gtest.h>

#include "support/Environment.h"
#include "support/Watched.h"

namespace korvu::test {
namespace {

struct Contended {
  CRITICAL_SECTION lock;
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

DWORD WINAPI contend(void* context) {
  auto& contended = *static_cast<Contended*>(context);
  WaitForSingleObject(contended.go, INFINITE);
  EnterCriticalSection(&contended.lock);
  LeaveCriticalSection(&contended.lock);
  return 0;
}

// A lock made as the library makes its own, without a debugging record. The soak compares what the
// process holds before and after, and a lock that lasts meets its first contention whenever the
// threads happen to bring it, so its wait object must not count as a leak; a handle left open must.
TEST(Footprint, CountsAHandleLeftOpenAndNotTheWaitObjectOfALock) {
  Contended contended;
  InitializeCriticalSectionEx(&contended.lock, 0, CRITICAL_SECTION_NO_DEBUG_INFO);
  EnterCriticalSection(&contended.lock);
  const HANDLE waiter = CreateThread(nullptr, 0, contend, &contended, 0, nullptr);
  const int before = measureFootprint().descriptors;
  SetEvent(contended.go);
  const bool contention = eventually([&] { return contended.lock.LockSemaphore != nullptr; });
  const int contendedOnce = measureFootprint().descriptors;
  const HANDLE leftOpen = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const int withOneLeftOpen = measureFootprint().descriptors;
  CloseHandle(leftOpen);
  LeaveCriticalSection(&contended.lock);
  WaitForSingleObject(waiter, INFINITE);
  CloseHandle(waiter);
  CloseHandle(contended.go);
  DeleteCriticalSection(&contended.lock);

  ASSERT_TRUE(contention);
  EXPECT_EQ(contendedOnce, before);
  EXPECT_EQ(withOneLeftOpen, before + 1);
}

}  // namespace
}  // namespace korvu::test
