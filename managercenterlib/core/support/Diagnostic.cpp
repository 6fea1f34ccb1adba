/*
 * Formats diagnostics into a fixed stack buffer and hands them to standard output, at a limited
 * rate where asked.
 */
#include "core/support/Diagnostic.h"

#include <cstdio>

#include "platform/StandardOutput.h"

namespace korvu {

void printText(std::string_view text) noexcept { platform::printToStandardOutput(text); }

void printDiagnostic(std::string_view message) noexcept {
  char line[256];
  std::snprintf(line, sizeof line, "Korvu: %.*s\n", static_cast<int>(message.size()),
                message.data());
  printText(line);
}

void ThrottledPrinter::print(std::string_view text) noexcept {
  const auto now = platform::Clock::now();
  auto quietUntil = quietUntil_.load();
  // When several threads find the quiet time over, only one wins the exchange and prints; the
  // others drop their text.
  if (now >= quietUntil &&
      quietUntil_.compare_exchange_strong(quietUntil, now + std::chrono::seconds(1))) {
    printText(text);
  }
}

}  // namespace korvu
