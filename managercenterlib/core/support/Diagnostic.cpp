#include "core/support/Diagnostic.h"

#include <cstdio>

#include "platform/System.h"

namespace korvu {

void printText(std::string_view text) noexcept {
  if (platform::isStandardOutputStuck()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

void printDiagnostic(std::string_view message) noexcept {
  char line[256];
  std::snprintf(line, sizeof line, "Korvu: %.*s\n", static_cast<int>(message.size()),
                message.data());
  printText(line);
}

void ThrottledPrinter::print(std::string_view text) noexcept {
  const auto now = platform::Clock::now();
  auto quietUntil = quietUntil_.load();
  if (now >= quietUntil &&
      quietUntil_.compare_exchange_strong(quietUntil, now + std::chrono::seconds(1))) {
    printText(text);
  }
}

}  // namespace korvu
