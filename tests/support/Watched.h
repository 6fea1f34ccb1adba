#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/TestSocket.h"

namespace korvu::test {

/// A value that one thread changes and another waits for.
template <class T>
class Watched {
 public:
  template <class Change>
  auto change(Change apply) {
    const std::lock_guard guard(mutex_);
    changed_.notify_all();
    return apply(value_);
  }

  T get() const {
    const std::lock_guard guard(mutex_);
    return value_;
  }

  /// False when patience runs out first.
  template <class Condition>
  bool await(Condition holds, std::chrono::seconds patience = kPatience) const {
    std::unique_lock guard(mutex_);
    return changed_.wait_for(guard, patience, [&] { return holds(value_); });
  }

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  T value_{};
};

/// Opens once, for everyone who waits.
class Gate {
 public:
  void open() {
    open_.change([](bool& isOpen) { isOpen = true; });
  }
  bool await() const {
    return open_.await([](bool isOpen) { return isOpen; });
  }

 private:
  Watched<bool> open_;
};

/// For what the library only lets a host poll. False when patience runs out first.
template <class Condition>
bool eventually(Condition holds, std::chrono::seconds patience = kPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace korvu::test
