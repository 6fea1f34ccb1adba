#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

#include "platform/BulkMemory.h"

namespace korvu {

/// Received bytes that wait to be cut into units. Its cost is linear in the bytes that pass through
/// it, and its memory follows what it holds.
class ByteQueue {
 public:
  /// Makes room at once for `count` waiting bytes, which are known to come, so that a long unit is
  /// copied once as it arrives, into memory got once, rather than again at each growth. The room
  /// stays until bytes are taken. Invalidates every view taken before.
  void expect(std::size_t count) {
    release();
    expected_ = count;
    if (count > bytes_.capacity()) bytes_.reserve(count);
  }

  /// Invalidates every view taken before.
  void append(std::string_view bytes) {
    release();
    bytes_ += bytes;
  }

  /// Lets go of the bytes that have been taken, and of room to spare, so that a long unit does not
  /// stay resident until more bytes come. Invalidates every view taken before.
  void release() {
    bytes_.erase(0, taken_);
    taken_ = 0;
    if (bytes_.capacity() > std::max(kSpareCapacity, expected_) &&
        bytes_.size() < bytes_.capacity() / 4) {
      bytes_.shrink_to_fit();
    }
  }

  std::string_view waiting() const { return std::string_view(bytes_).substr(taken_); }

  /// The bytes that it has room for, taken or not.
  std::size_t room() const { return bytes_.capacity(); }

  /// `count` of the waiting bytes, which the caller may change.
  std::span<char> take(std::size_t count) {
    taken_ += count;
    if (count != 0) expected_ = 0;
    return std::span(bytes_).subspan(taken_ - count, count);
  }

 private:
  static constexpr std::size_t kSpareCapacity = 256 * 1024;

  std::basic_string<char, std::char_traits<char>, platform::BulkAllocator<char>> bytes_;
  std::size_t taken_ = 0;
  std::size_t expected_ = 0;  ///< Room that is kept for bytes that are known to come.
};

}  // namespace korvu
