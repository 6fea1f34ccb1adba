#include "platform/Event.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace korvu::platform {

struct Event::Native {
  std::mutex mutex;
  std::condition_variable changed;
  bool signalled = false;  // Guarded by mutex.
};

Event::Event(Timing) : native_(std::make_unique<Native>()) {}

Event::~Event() = default;

void Event::signal() noexcept {
  {
    const std::lock_guard guard(native_->mutex);
    native_->signalled = true;
  }
  native_->changed.notify_one();
}

bool Event::waitFor(Clock::duration time) {
  std::unique_lock guard(native_->mutex);
  native_->changed.wait_for(guard, time, [this] { return native_->signalled; });
  return std::exchange(native_->signalled, false);
}

}  // namespace korvu::platform
