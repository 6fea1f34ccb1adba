#pragma once

#include <windows.h>

#include <memory>

namespace korvu::platform {

struct HandleCloser {
  void operator()(HANDLE handle) const noexcept { CloseHandle(handle); }
};

using UniqueHandle = std::unique_ptr<void, HandleCloser>;

/// Takes over a handle, whichever of the two values its creator uses for failure.
inline UniqueHandle adoptHandle(HANDLE handle) {
  return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace korvu::platform
