#include "core/support/Time.h"

#include <atomic>
#include <cstdio>

#include "platform/System.h"

namespace korvu {
namespace {

std::atomic<std::int64_t> tickBaseUs = 0;
std::atomic<std::int64_t> wallBaseMs = 0;

std::int64_t ticksUs() { return platform::Clock::now().time_since_epoch().count(); }

}  // namespace

std::int64_t nowSeconds() { return ticksUs() / 1'000'000; }

platform::Deadline endOfSecond(std::int64_t seconds) {
  return platform::Deadline(std::chrono::seconds(seconds + 1));
}

std::int64_t nowUs() { return ticksUs() - tickBaseUs; }

std::int64_t nowMs() { return nowUs() / 1000 + wallBaseMs; }

void initClock() {
  std::int64_t unset = 0;
  if (tickBaseUs.compare_exchange_strong(unset, ticksUs())) wallBaseMs = std::time(nullptr) * 1000;
}

std::uint64_t msToNtp(std::int64_t ms) {
  const auto value = static_cast<std::uint64_t>(ms);
  return (value / 1000) << 32 | ((value % 1000) << 32) / 1000;
}

int utcOffsetHours() { return platform::utcOffsetMinutes() / 60; }

std::time_t parseCompactTime(const char* text) {
  std::tm time{};
  if (!text || std::sscanf(text, "%4d%2d%2d%2d%2d%2d", &time.tm_year, &time.tm_mon, &time.tm_mday,
                           &time.tm_hour, &time.tm_min, &time.tm_sec) != 6) {
    return -1;
  }
  time.tm_year -= 1900;
  time.tm_mon -= 1;
  time.tm_isdst = -1;
  return std::mktime(&time);
}

}  // namespace korvu
