#include "platform/windows/PreciseWait.h"

#include <windows.h>

namespace korvu::platform {
namespace {

std::chrono::duration<double> performanceCounter() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return std::chrono::duration<double>(static_cast<double>(count.QuadPart) /
                                       static_cast<double>(frequency.QuadPart));
}

}  // namespace

void preciseWait(std::chrono::microseconds time, bool dispatchMessages) {
  const auto end = performanceCounter() + time;
  do {
    MSG message;
    if (dispatchMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  } while (performanceCounter() < end);
}

}  // namespace korvu::platform
