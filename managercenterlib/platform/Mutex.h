#pragma once

#include <cstdint>

namespace korvu::platform {

/// A lock that cannot fail. MinGW's std::mutex allocates on first use, and so would throw in the
/// middle of winding up after memory has run out.
class Mutex {
 public:
  Mutex() noexcept;
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() noexcept;
  void unlock() noexcept;

 private:
  alignas(std::uint64_t) unsigned char native_[48];  // Room for the system's own.
};

}  // namespace korvu::platform
