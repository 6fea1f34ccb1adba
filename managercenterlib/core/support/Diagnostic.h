#pragma once

#include <atomic>
#include <string_view>

#include "platform/Clock.h"

namespace korvu {

/// Writes `text` to standard output as it is. Never pass it a key or a password.
void printText(std::string_view text) noexcept;

/// Writes one line, marked as the library's, to standard output.
void printDiagnostic(std::string_view message) noexcept;

/// Prints at most once a second. For what can happen on every frame: unthrottled, it would fill a
/// host's output pipe and block the stream.
class ThrottledPrinter {
 public:
  void print(std::string_view text) noexcept;

 private:
  std::atomic<platform::Deadline> quietUntil_{};
};

}  // namespace korvu
