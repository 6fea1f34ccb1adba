#include "platform/StandardOutput.h"

#include <process.h>
#include <windows.h>

#include <array>

#include "platform/windows/KeepLoaded.h"

namespace korvu::platform {
namespace {

// The room left in a pipe cannot be told from its writing end: a reader that waits for data makes
// it read as none. So writes to a pipe, which may wait for ever, are made on a thread of their own,
// and callers only queue their text. This much waits at most; what comes on top is dropped.
constexpr std::size_t kQueuedTexts = 16;
// A diagnostic line, with its line end made "\r\n" as the C runtime's text mode would.
constexpr std::size_t kTextBytes = 512;
// Time for a reader that keeps up to take what is still queued when printing stops.
constexpr DWORD kDrainMilliseconds = 100;
constexpr DWORD kCancelIntervalMilliseconds = 1;

struct Text {
  std::array<char, kTextBytes> bytes{};
  DWORD size = 0;

  Text() = default;
  constexpr explicit Text(std::string_view text) noexcept {
    for (const char c : text) {
      if (size + (c == '\n' ? 2 : 1) > kTextBytes) break;
      if (c == '\n') bytes[size++] = '\r';
      bytes[size++] = c;
    }
  }
};

HANDLE standardOutput() noexcept {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  return output == INVALID_HANDLE_VALUE ? nullptr : output;
}

void write(HANDLE output, const Text& text) noexcept {
  DWORD written = 0;
  if (output) WriteFile(output, text.bytes.data(), text.size, &written, nullptr);
}

/// Started by the first text, and ended by a stop.
class Printer {
 public:
  void print(const Text& text) noexcept {
    AcquireSRWLockExclusive(&lock_);
    if (!stopping_ && count_ < kQueuedTexts && (thread_ || start())) {
      queue_[(first_ + count_++) % kQueuedTexts] = text;
      WakeConditionVariable(&changed_);
    }
    ReleaseSRWLockExclusive(&lock_);
  }

  bool stop(Deadline deadline) noexcept {
    AcquireSRWLockExclusive(&stopLock_);
    AcquireSRWLockExclusive(&lock_);
    const HANDLE thread = thread_;
    stopping_ = thread != nullptr;
    WakeConditionVariable(&changed_);
    ReleaseSRWLockExclusive(&lock_);

    bool ended = !thread || WaitForSingleObject(thread, kDrainMilliseconds) == WAIT_OBJECT_0;
    if (!ended) {
      drop();
      // A write that waits for room ends when cancelled. The thread may only be about to start
      // one, so it is cancelled until it has ended.
      do {
        CancelSynchronousIo(thread);
        ended = WaitForSingleObject(thread, kCancelIntervalMilliseconds) == WAIT_OBJECT_0;
      } while (!ended && Clock::now() < deadline);
      if (!ended) keepLibraryLoaded();
    }
    if (thread && ended) {
      AcquireSRWLockExclusive(&lock_);
      thread_ = nullptr;
      stopping_ = false;
      ReleaseSRWLockExclusive(&lock_);
      CloseHandle(thread);
    }
    ReleaseSRWLockExclusive(&stopLock_);
    return ended;
  }

 private:
  // Under lock_.
  bool start() noexcept {
    thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, run, this, 0, nullptr));
    return thread_ != nullptr;
  }

  static unsigned __stdcall run(void* self) noexcept {
    for (Text text; static_cast<Printer*>(self)->take(text);) write(standardOutput(), text);
    return 0;
  }

  // It waits for text or a stop, and for nothing else.
  bool take(Text& text) noexcept {
    AcquireSRWLockExclusive(&lock_);
    while (count_ == 0 && !stopping_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    const bool taken = count_ > 0;
    if (taken) {
      text = queue_[first_];
      first_ = (first_ + 1) % kQueuedTexts;
      --count_;
    }
    ReleaseSRWLockExclusive(&lock_);
    return taken;
  }

  void drop() noexcept {
    AcquireSRWLockExclusive(&lock_);
    count_ = 0;
    ReleaseSRWLockExclusive(&lock_);
  }

  // None of these needs cleaning up, so nothing is destroyed under a thread that a host leaves
  // running when it unloads the library without stopping it.
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  // Guarded by lock_. The thread's handle is closed only under stopLock_, which a stop holds
  // throughout.
  std::array<Text, kQueuedTexts> queue_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  bool stopping_ = false;
  HANDLE thread_ = nullptr;
  SRWLOCK stopLock_ = SRWLOCK_INIT;
};

constinit Printer printer;

}  // namespace

// A file takes what it is given at once, in the caller's order. A console does not while text is
// selected in its window, so it is a pipe's equal.
void printToStandardOutput(std::string_view text) noexcept {
  const HANDLE output = standardOutput();
  if (!output) return;
  if (GetFileType(output) == FILE_TYPE_DISK) {
    write(output, Text(text));
  } else {
    printer.print(Text(text));
  }
}

bool stopPrinting(Deadline deadline) noexcept { return printer.stop(deadline); }

}  // namespace korvu::platform
