#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "core/connection/ZTNetManage.h"
#include "core/support/RecursiveLock.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

namespace korvu {

/// The process's live handles and their run threads.
///
/// A handle is a number that is never given out twice, so a stale one stays unknown. It is removed
/// by its own run thread, once no callback can run any more.
class HandleRegistry {
 public:
  static HandleRegistry& getInstance();

  void* add(std::shared_ptr<ZTNetManage> connection);
  void remove(void* handle) noexcept;
  bool contains(void* handle) const { return find(handle) != nullptr; }

  /// Keeps the connection alive for as long as the caller holds the result. Null when unknown.
  std::shared_ptr<ZTNetManage> find(void* handle) const;

  /// False for a handle that is unknown or has been started.
  bool start(void* handle);

  /// False for an unknown handle. One that never ran is freed here.
  bool stop(void* handle);

  /// Waits until no thread of a stopped handle is left inside the library; false at the deadline.
  /// One of the library's own threads does not wait, since it could be waiting for itself.
  bool awaitStopped(platform::Deadline deadline);

  RecursiveLock* getLock() const { return &lock_; }

 private:
  struct Entry {
    std::shared_ptr<ZTNetManage> connection;
    platform::Thread runThread;
  };

  void runThread(void* handle, ZTNetManage& connection) noexcept;
  void joinLastEnded() noexcept;

  mutable RecursiveLock lock_;
  // Guarded by lock_.
  std::map<void*, Entry> entries_;
  std::uintptr_t lastHandle_ = 0x10000;  // Clear of the small numbers that a mistake might pass.
  // A thread cannot join itself, so each one that ends waits here for the next to join it.
  platform::Thread lastEnded_;
};

}  // namespace korvu
