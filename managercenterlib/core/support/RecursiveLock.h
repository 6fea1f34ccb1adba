#pragma once

#include <atomic>

#include "platform/Mutex.h"
#include "platform/Thread.h"

namespace korvu {

/// The library's one lock: re-entrant, and deaf to an unlock by a thread that does not hold it.
class RecursiveLock {
 public:
  void lock() {
    if (!isHeldByCaller()) {
      section_.lock();
      owner_.store(platform::currentThreadId(), std::memory_order_relaxed);
    }
    ++count_;
  }

  void unlock() {
    if (!isHeldByCaller() || --count_ > 0) return;
    owner_.store(0, std::memory_order_relaxed);
    section_.unlock();
  }

 private:
  // A thread finds its own id here only if it stored it itself, so no ordering is needed.
  bool isHeldByCaller() const {
    return owner_.load(std::memory_order_relaxed) == platform::currentThreadId();
  }

  platform::Mutex section_;
  std::atomic<platform::ThreadId> owner_ = 0;
  int count_ = 0;  // Guarded by section_.
};

/// Holds a lock for the extent of a block; with a null lock it does nothing.
class [[nodiscard]] LockGuard {
 public:
  explicit LockGuard(RecursiveLock* lock) : lock_(lock) {
    if (lock_) lock_->lock();
  }
  ~LockGuard() {
    if (lock_) lock_->unlock();
  }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  RecursiveLock* const lock_;
};

}  // namespace korvu
