#pragma once

#include "core/support/Diagnostic.h"

namespace korvu {

inline constinit LimitedPrinter abandonedOperations;

/// Runs `work` where no exception may get out: in an export, or at the top of a thread. False when
/// it threw, as it does when memory or threads run out, or when a host's callback throws.
template <class Work>
bool guarded(Work&& work) noexcept {
  try {
    work();
    return true;
  } catch (...) {
    abandonedOperations.print("out of resources, or a callback threw; the operation was abandoned");
    return false;
  }
}

}  // namespace korvu
