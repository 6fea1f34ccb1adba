#pragma once

#include <chrono>

namespace korvu::platform {

/// Waits by spinning, which takes a whole core. With `dispatchMessages` the calling thread's
/// windows keep getting their messages meanwhile.
void preciseWait(std::chrono::microseconds time, bool dispatchMessages);

}  // namespace korvu::platform
