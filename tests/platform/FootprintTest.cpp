#include <windows.h>

#include <gtest/gtest.h>

#include <array>

#include "platform/Mutex.h"
#include "support/Environment.h"

namespace korvu::test {
namespace {

DWORD WINAPI meetAt(void* context) {
  auto& lock = *static_cast<platform::Mutex*>(context);
  for (int turn = 0; turn < 100'000; ++turn) {
    lock.lock();
    lock.unlock();
  }
  return 0;
}

// The soak compares the handles that the process holds before and after, and a lock that lasts
// meets its first contention whenever the threads happen to bring it. So the library's lock opens
// no handle when threads meet at it, however often they do, while a handle left open is counted.
TEST(Footprint, ALockOpensNoHandleWhenThreadsMeetAtIt) {
  platform::Mutex lock;
  const int before = measureFootprint().descriptors;
  std::array<HANDLE, 8> threads{};
  for (HANDLE& thread : threads) thread = CreateThread(nullptr, 0, meetAt, &lock, 0, nullptr);
  WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
  for (const HANDLE thread : threads) CloseHandle(thread);
  const int met = measureFootprint().descriptors;
  const HANDLE leftOpen = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  const int withOneLeftOpen = measureFootprint().descriptors;
  CloseHandle(leftOpen);

  EXPECT_EQ(met, before);
  EXPECT_EQ(withOneLeftOpen, before + 1);
}

}  // namespace
}  // namespace korvu::test
