#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace korvu::platform {

// In place of the standard library's threads. On MinGW those take a TLS slot and some handles that
// they never give back, so a host that reloads the library would run out.

/// Never 0.
using ThreadId = std::uintptr_t;
ThreadId currentThreadId() noexcept;

/// Lets another thread that is ready run first.
void yield() noexcept;

/// In real time, and not to be woken: for brief polling only.
void sleepFor(std::chrono::milliseconds time) noexcept;

/// A thread that is joined, at the latest, when this is destroyed or replaced.
class Thread {
 public:
  using Work = std::function<void()>;

  Thread() = default;
  /// Throws when the system has no thread to give. `work` must not throw.
  explicit Thread(Work work);
  ~Thread() { join(); }

  Thread(Thread&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
  Thread& operator=(Thread&& other) noexcept {
    join();
    handle_ = std::exchange(other.handle_, 0);
    return *this;
  }

  bool joinable() const { return handle_ != 0; }

  /// Both do nothing when there is no thread.
  void join() noexcept;
  void detach() noexcept;

 private:
  std::uintptr_t handle_ = 0;
};

}  // namespace korvu::platform
