#pragma once

#include <string_view>

#include "platform/Clock.h"

namespace korvu::platform {

/// Writes `text` to standard output, or drops it if it cannot go at once. Never waits for a reader,
/// and never raises a signal because the reader has gone.
void printToStandardOutput(std::string_view text) noexcept;

/// Ends whatever is still writing to standard output, and drops what has not gone by then. False
/// when it has not ended by `deadline`, and nothing more is printed then. Otherwise printing
/// afterwards starts afresh.
bool stopPrinting(Deadline deadline) noexcept;

}  // namespace korvu::platform
