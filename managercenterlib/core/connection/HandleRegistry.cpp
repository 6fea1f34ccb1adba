#include "core/connection/HandleRegistry.h"

#include <algorithm>
#include <utility>

#include "core/support/Immortal.h"

namespace korvu {
namespace {

// Handles look like aligned pointers, for the sake of language bindings that tag the low bits.
constexpr std::uintptr_t kHandleStep = 16;
constexpr std::chrono::milliseconds kStopPollInterval(1);

// Made at load, not on first use: MinGW's guard for a local static leaks handles on unloading.
Immortal<HandleRegistry> instance;

}  // namespace

HandleRegistry& HandleRegistry::getInstance() { return instance.value; }

void* HandleRegistry::add(std::shared_ptr<ZTNetManage> connection) {
  const LockGuard guard(&lock_);
  void* const handle = reinterpret_cast<void*>(lastHandle_ += kHandleStep);
  entries_[handle].connection = std::move(connection);
  return handle;
}

void HandleRegistry::remove(void* handle) noexcept {
  decltype(entries_)::node_type removed;  // Destroyed outside the lock.
  platform::Thread earlier;
  {
    const LockGuard guard(&lock_);
    removed = entries_.extract(handle);
    if (removed && removed.mapped().runThread.joinable()) {
      earlier = std::exchange(lastEnded_, std::move(removed.mapped().runThread));
    }
  }
  earlier.join();
}

std::shared_ptr<ZTNetManage> HandleRegistry::find(void* handle) const {
  const LockGuard guard(&lock_);
  const auto entry = entries_.find(handle);
  return entry == entries_.end() ? nullptr : entry->second.connection;
}

bool HandleRegistry::start(void* handle) {
  const LockGuard guard(&lock_);
  const auto found = entries_.find(handle);
  if (found == entries_.end()) return false;
  Entry& entry = found->second;
  if (entry.runThread.joinable() || entry.connection->isStopped()) return false;
  entry.runThread = platform::Thread(
      [this, handle, &connection = *entry.connection] { runThread(handle, connection); });
  return true;
}

void HandleRegistry::runThread(void* handle, ZTNetManage& connection) noexcept {
  connection.run();
  remove(handle);
}

bool HandleRegistry::stop(void* handle) {
  const auto connection = find(handle);
  if (!connection) return false;
  connection->stopRunning();

  const LockGuard guard(&lock_);
  const auto entry = entries_.find(handle);
  if (entry != entries_.end() && !entry->second.runThread.joinable()) remove(handle);
  return true;
}

bool HandleRegistry::awaitStopped(platform::Deadline deadline) {
  const auto any = [this](bool (ZTNetManage::*holds)() const) {
    const LockGuard guard(&lock_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const auto& entry) { return (*entry.second.connection.*holds)(); });
  };
  if (any(&ZTNetManage::ownsCurrentThread)) return true;
  while (any(&ZTNetManage::isStopped)) {
    if (platform::Clock::now() >= deadline) return false;
    platform::sleepFor(kStopPollInterval);
  }
  joinLastEnded();
  return true;
}

void HandleRegistry::joinLastEnded() noexcept {
  platform::Thread last;
  {
    const LockGuard guard(&lock_);
    last = std::move(lastEnded_);
  }
  last.join();
}

}  // namespace korvu
