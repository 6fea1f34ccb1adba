#pragma once

#include <cstdint>
#include <memory>

#include "core/support/RecursiveLock.h"

namespace korvu {

/// The byte queue between a thread that captures sound and one that sends it. When it is full the
/// oldest bytes give way, since live sound is worth less the later it comes.
class AudioRingBuffer {
 public:
  explicit AudioRingBuffer(std::int32_t capacity = 0) { setCapacity(capacity); }

  /// Also empties the buffer. Returns 0.
  std::int32_t setCapacity(std::int32_t capacity);

  /// Returns `len`, or 0 when that is negative.
  std::int32_t write(const char* data, std::int32_t len);

  /// Takes up to `len` bytes and returns how many.
  std::int32_t read(char* dst, std::int32_t len);

  std::int32_t used() const;
  std::int32_t freeSpace() const;
  void clear();

 private:
  void dropOldest(std::int32_t count);

  mutable RecursiveLock lock_;  // Guards all members.
  std::unique_ptr<char[]> storage_;
  std::int32_t capacity_ = 0;
  std::int32_t readPosition_ = 0;
  std::int32_t used_ = 0;
};

}  // namespace korvu
