#include "platform/Thread.h"

#include <pthread.h>

#include <memory>
#include <system_error>
#include <thread>

namespace korvu::platform {
namespace {

void* runWork(void* work) noexcept {
  (*std::unique_ptr<Thread::Work>(static_cast<Thread::Work*>(work)))();
  return nullptr;
}

}  // namespace

ThreadId currentThreadId() noexcept { return pthread_self(); }

void yield() noexcept { std::this_thread::yield(); }

void sleepFor(std::chrono::milliseconds time) noexcept { std::this_thread::sleep_for(time); }

Thread::Thread(Work work) {
  auto owned = std::make_unique<Work>(std::move(work));
  pthread_t thread{};
  if (const int error = pthread_create(&thread, nullptr, runWork, owned.get())) {
    throw std::system_error(error, std::generic_category());
  }
  owned.release();  // The thread has it now.
  handle_ = thread;
}

void Thread::join() noexcept {
  if (joinable()) pthread_join(std::exchange(handle_, 0), nullptr);
}

void Thread::detach() noexcept {
  if (joinable()) pthread_detach(std::exchange(handle_, 0));
}

}  // namespace korvu::platform
