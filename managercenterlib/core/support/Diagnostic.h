#pragma once

#include <atomic>
#include <string_view>

#include "platform/Clock.h"

namespace korvu {

/// Writes `text` to standard output as it is, or drops it if it cannot go at once. Never pass it a
/// key or a password.
void printText(std::string_view text) noexcept;

/// Writes one line, marked as the library's, to standard output.
void printDiagnostic(std::string_view message) noexcept;

/// Prints its first few diagnostics and no more. For what a server or a host can cause at will.
class LimitedPrinter {
 public:
  void print(std::string_view message) noexcept {
    if (left_ > 0 && left_-- > 0) printDiagnostic(message);
  }

 private:
  std::atomic<int> left_ = 8;
};

/// Prints at most once a second. For what can happen on every frame: unthrottled, it would flood a
/// host's output.
class ThrottledPrinter {
 public:
  void print(std::string_view text) noexcept;

 private:
  std::atomic<platform::Deadline> quietUntil_{};
};

}  // namespace korvu
