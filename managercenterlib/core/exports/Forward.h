#pragma once

#include <functional>

#include "core/center/ZTManageCenter.h"
#include "core/connection/HandleRegistry.h"
#include "core/support/Guarded.h"

namespace korvu {

/// The result of `work`, or -1 if it threw.
template <class Work>
int resultOf(Work&& work) noexcept {
  int result = kResultInvalid;
  guarded([&] { result = work(); });
  return result;
}

/// The way from every export to its handle's centre, which is kept alive for the call. -1 for an
/// unknown handle; 0 when `operation` has no result.
template <class Operation, class... Arguments>
int withCenter(void* handle, Operation operation, Arguments... arguments) noexcept {
  return resultOf([&]() -> int {
    // The exports register nothing but centres.
    const auto center =
        std::static_pointer_cast<ZTManageCenter>(HandleRegistry::getInstance().find(handle));
    if (!center) return kResultInvalid;
    if constexpr (std::is_void_v<decltype(std::invoke(operation, *center, arguments...))>) {
      std::invoke(operation, *center, arguments...);
      return kResultOk;
    } else {
      return std::invoke(operation, *center, arguments...);
    }
  });
}

}  // namespace korvu
