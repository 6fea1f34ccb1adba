#pragma once

#include <string>
#include <string_view>

namespace korvu {

/// Received bytes that wait to be cut into units. Its cost is linear in the bytes that pass through
/// it, and its memory follows what it holds.
class ByteQueue {
 public:
  /// Invalidates every view taken before.
  void append(std::string_view bytes) {
    bytes_.erase(0, taken_);
    taken_ = 0;
    if (bytes_.capacity() > kSpareCapacity && bytes_.size() < bytes_.capacity() / 4) {
      bytes_.shrink_to_fit();
    }
    bytes_ += bytes;
  }

  std::string_view waiting() const { return std::string_view(bytes_).substr(taken_); }

  std::string_view take(std::size_t count) {
    const std::string_view bytes = waiting().substr(0, count);
    taken_ += bytes.size();
    return bytes;
  }

 private:
  static constexpr std::size_t kSpareCapacity = 256 * 1024;

  std::string bytes_;
  std::size_t taken_ = 0;
};

}  // namespace korvu
