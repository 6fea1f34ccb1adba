#pragma once

#include <atomic>

namespace korvu {

/// A host's function pointer, which one thread may replace while another reads it.
template <class Function>
class Callback {
 public:
  /// Null switches the callback off.
  void set(Function function) { function_ = function; }

  /// Null keeps the callback that is set.
  void setUnlessNull(Function function) {
    if (function) function_ = function;
  }

  Function get() const { return function_; }

 private:
  std::atomic<Function> function_ = nullptr;
};

}  // namespace korvu
