#pragma once

#include <cstdint>
#include <ctime>

#include "platform/Clock.h"

namespace korvu {

/// Whole seconds of the monotonic clock: the unit of the protocol's timers.
std::int64_t nowSeconds();

/// The first moment at which nowSeconds() is greater than `seconds`.
platform::Deadline endOfSecond(std::int64_t seconds);

/// Monotonic, from an arbitrary start. After initClock(), nowMs() counts from 1970 and nowUs() from
/// that call; neither follows later changes of the date.
std::int64_t nowMs();
std::int64_t nowUs();
void initClock();

/// From 1900, where NTP counts from, to 1970. msToNtp() does not add it.
inline constexpr std::int64_t kNtpEraOffsetMs = 2'208'988'800'000;

/// Milliseconds as seconds in 32.32 fixed point.
std::uint64_t msToNtp(std::int64_t ms);

int utcOffsetHours();

/// A local time written YYYYMMDDhhmmss; -1 when `text` is not one.
std::time_t parseCompactTime(const char* text);

}  // namespace korvu
