#pragma once

#include <atomic>
#include <optional>
#include <string_view>

#include "core/protocol/ByteQueue.h"

namespace korvu {

/// The length that a header's ContextLength announces, read from `value`, the text after its name:
/// blanks, then a decimal number; 0 when no number follows. Nothing for a length that is negative
/// or beyond an int, which no message can follow: unlike other numbers it must not wrap. Once
/// `stop` is set it ends within a fraction of a millisecond, with a length that means nothing.
std::optional<std::size_t> announcedLength(std::string_view value, const std::atomic<bool>* stop);

/// Cuts deciphered text into messages: a header block and as many body bytes as it announces.
class MessageSplitter {
 public:
  /// The most that a message's header block may hold. The server's lines are a name and a number
  /// or a short word, such as "Data: BroadcastRegions", and a block of them takes less than 200
  /// bytes.
  static constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

  struct Message {
    std::string_view text;
    /// Why the message is dropped unread, with an empty text; null for one to dispatch.
    const char* dropped = nullptr;
  };

  /// Once `stop` is set, no more messages come out.
  explicit MessageSplitter(const std::atomic<bool>* stop = nullptr) : stop_(stop) {}

  void append(std::string_view text) { queue_.append(text); }
  /// Makes room at once for `count` more bytes of text, which are known to come, such as those of
  /// a frame that has arrived whole.
  void expect(std::size_t count) { queue_.expect(queue_.waiting().size() + count); }
  /// The bytes of text that it has room for.
  std::size_t room() const { return queue_.room(); }

  /// The next whole message, valid until the next call. A message that no server sends comes out
  /// dropped as soon as its header block is whole, and its body is let go as it arrives. Once no
  /// message is whole, what the messages before took is let go.
  std::optional<Message> next();

  /// Forgets what it has worked out about the message that is being assembled.
  void reset();

  bool isWaitingForBody() const { return messageSize_ != 0 || skipping_ != 0; }

  /// Why the stream cannot be followed any further; null while it can.
  const char* error() const { return error_; }

 private:
  /// Why the message whose header block is now whole is dropped; null when it is not, or when the
  /// block is not whole yet.
  const char* measureMessage();
  void skip();

  const std::atomic<bool>* const stop_;
  ByteQueue queue_;
  std::size_t searched_ = 0;     // No header end starts before this; keeps the search linear.
  std::size_t messageSize_ = 0;  // 0 until the header is whole.
  std::size_t skipping_ = 0;     // What is left of a dropped message.
  const char* error_ = nullptr;
};

}  // namespace korvu
