#include "platform/Event.h"

#include <system_error>

#include "platform/windows/UniqueHandle.h"

namespace korvu::platform {
namespace {

// CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older headers lack. Such a timer is precise without
// raising the timer resolution of the whole process.
constexpr DWORD kHighResolutionTimer = 0x2;
constexpr LONGLONG kTimerTicksPerMicrosecond = 10;

}  // namespace

struct Event::Native {
  UniqueHandle event;
  UniqueHandle timer;  // Null for coarse timing, and before Windows 10 version 1803.
};

Event::Event(Timing timing) : native_(std::make_unique<Native>()) {
  native_->event.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!native_->event) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
  }
  if (timing == Timing::kPrecise) {
    native_->timer.reset(
        CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  }
}

Event::~Event() = default;

void Event::signal() noexcept { SetEvent(native_->event.get()); }

bool Event::waitFor(Clock::duration time) {
  if (native_->timer && time.count() > 0) {
    LARGE_INTEGER due;
    due.QuadPart = -time.count() * kTimerTicksPerMicrosecond;  // Negative means relative.
    if (SetWaitableTimer(native_->timer.get(), &due, 0, nullptr, nullptr, FALSE)) {
      const HANDLE handles[] = {native_->event.get(), native_->timer.get()};
      return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0;
    }
  }
  const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(time).count();
  return WaitForSingleObject(native_->event.get(), static_cast<DWORD>(milliseconds)) ==
         WAIT_OBJECT_0;
}

}  // namespace korvu::platform
