#pragma once

#include <windows.h>

namespace korvu::platform {

/// For a thread of the library's that cannot be ended: should it ever come back, its code must
/// still be there, so the library stays loaded until the process ends.
inline void keepLibraryLoaded() noexcept {
  static constexpr int kInThisLibrary = 0;
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&kInThisLibrary), &module);
}

}  // namespace korvu::platform
