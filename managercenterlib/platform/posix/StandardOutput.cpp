#include "platform/StandardOutput.h"

#include <poll.h>
#include <unistd.h>

#include <cstdio>

namespace korvu::platform {
namespace {

// Whether a write would block, or would raise a signal because the reader has gone.
bool isStuck() noexcept {
  pollfd output{STDOUT_FILENO, POLLOUT, 0};
  return poll(&output, 1, 0) != 1 || output.revents != POLLOUT;
}

}  // namespace

void printToStandardOutput(std::string_view text) noexcept {
  if (isStuck()) return;
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

// Each caller writes for itself.
bool stopPrinting(Deadline) noexcept { return true; }

}  // namespace korvu::platform
