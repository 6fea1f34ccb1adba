#pragma once

#include <cstdlib>

namespace korvu::fuzz {

/// Makes a broken promise a finding. The fuzzer's stack trace says which one.
inline void require(bool promise) {
  if (!promise) std::abort();
}

}  // namespace korvu::fuzz
