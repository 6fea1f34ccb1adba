#pragma once

#include <optional>
#include <string_view>

#include "core/protocol/ByteQueue.h"

namespace korvu {

/// Cuts deciphered text into messages: a header block and as many body bytes as it announces.
class MessageSplitter {
 public:
  void append(std::string_view text) { queue_.append(text); }

  /// The next whole message, valid until the next append().
  std::optional<std::string_view> next();

  /// Forgets what it has worked out about the message that is being assembled.
  void reset();

  bool isWaitingForBody() const { return messageSize_ != 0; }

  /// Why the stream cannot be followed any further; null while it can.
  const char* error() const { return error_; }

 private:
  void measureMessage();

  ByteQueue queue_;
  std::size_t searched_ = 0;     // No header end starts before this; keeps the search linear.
  std::size_t messageSize_ = 0;  // 0 until the header is whole.
  const char* error_ = nullptr;
};

}  // namespace korvu
