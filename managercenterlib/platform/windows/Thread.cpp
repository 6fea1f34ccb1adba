#include "platform/Thread.h"

#include <process.h>
#include <windows.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace korvu::platform {
namespace {

unsigned __stdcall runWork(void* work) noexcept {
  (*std::unique_ptr<Thread::Work>(static_cast<Thread::Work*>(work)))();
  return 0;
}

}  // namespace

ThreadId currentThreadId() noexcept { return GetCurrentThreadId(); }

void yield() noexcept { SwitchToThread(); }

void sleepFor(std::chrono::milliseconds time) noexcept { Sleep(static_cast<DWORD>(time.count())); }

Thread::Thread(Work work) {
  auto owned = std::make_unique<Work>(std::move(work));
  handle_ = _beginthreadex(nullptr, 0, runWork, owned.get(), 0, nullptr);
  if (handle_ == 0) throw std::system_error(errno, std::generic_category());
  owned.release();  // The thread has it now.
}

void Thread::join() noexcept {
  if (joinable()) WaitForSingleObject(reinterpret_cast<HANDLE>(handle_), INFINITE);
  detach();
}

void Thread::detach() noexcept {
  if (joinable()) CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, 0)));
}

}  // namespace korvu::platform
