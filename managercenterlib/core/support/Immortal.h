#pragma once

namespace korvu {

/// A process-wide object that is never destroyed, so that a thread which is still running while the
/// host exits finds it intact.
template <class T>
union Immortal {
  Immortal() : value() {}
  ~Immortal() {}

  T value;
};

}  // namespace korvu
