#include "audio/AudioRingBuffer.h"

#include <algorithm>

namespace korvu {

std::int32_t AudioRingBuffer::setCapacity(std::int32_t capacity) {
  const LockGuard guard(&lock_);
  capacity = std::max(capacity, 0);
  storage_ = std::make_unique_for_overwrite<char[]>(capacity);
  capacity_ = capacity;
  clear();
  return 0;
}

std::int32_t AudioRingBuffer::write(const char* data, std::int32_t len) {
  if (len <= 0) return 0;
  const LockGuard guard(&lock_);
  const std::int32_t count = std::min(len, capacity_);
  if (count == 0) return len;
  const char* newest = data + (len - count);
  dropOldest(std::max(count - freeSpace(), 0));

  const std::int32_t position = (readPosition_ + used_) % capacity_;
  const std::int32_t beforeWrap = std::min(count, capacity_ - position);
  std::copy_n(newest, beforeWrap, &storage_[position]);
  std::copy_n(newest + beforeWrap, count - beforeWrap, &storage_[0]);
  used_ += count;
  return len;
}

std::int32_t AudioRingBuffer::read(char* dst, std::int32_t len) {
  const LockGuard guard(&lock_);
  const std::int32_t count = std::min(len, used_);
  if (count <= 0) return 0;
  const std::int32_t beforeWrap = std::min(count, capacity_ - readPosition_);
  std::copy_n(&storage_[readPosition_], beforeWrap, dst);
  std::copy_n(&storage_[0], count - beforeWrap, dst + beforeWrap);
  dropOldest(count);
  return count;
}

std::int32_t AudioRingBuffer::used() const {
  const LockGuard guard(&lock_);
  return used_;
}

std::int32_t AudioRingBuffer::freeSpace() const {
  const LockGuard guard(&lock_);
  return capacity_ - used_;
}

void AudioRingBuffer::clear() {
  const LockGuard guard(&lock_);
  readPosition_ = 0;
  used_ = 0;
}

void AudioRingBuffer::dropOldest(std::int32_t count) {
  readPosition_ = (readPosition_ + count) % capacity_;
  used_ -= count;
}

}  // namespace korvu
