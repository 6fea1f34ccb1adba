#pragma once

#include <optional>
#include <string_view>

#include "core/protocol/ByteQueue.h"

namespace korvu {

/// Cuts the server's byte stream into frames: two unused bytes, a 32-bit little-endian length and
/// that many bytes of payload.
class FrameReader {
 public:
  void append(std::string_view bytes) { queue_.append(bytes); }

  /// The payload of the next whole frame, valid until the next call. Once no frame is whole, what
  /// the frames before took is let go.
  std::optional<std::span<char>> next();

  /// Why the stream cannot be followed any further; null while it can.
  const char* error() const { return error_; }

  /// The bytes that it has room for. Once a frame's header is whole, that is the whole frame.
  std::size_t room() const { return queue_.room(); }

 private:
  /// The payload length of the next frame, once it is whole.
  std::optional<std::size_t> nextLength();

  ByteQueue queue_;
  const char* error_ = nullptr;
};

}  // namespace korvu
