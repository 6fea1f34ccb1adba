#include "core/protocol/MessageSplitter.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/protocol/Grammar.h"
#include "core/support/Text.h"

namespace korvu {
namespace {

constexpr auto kNotFound = std::string_view::npos;

// A body is read from its declaration on, wherever that stands, so one that stands on a header
// line would take the rest of the header into the body. Only a header block within its bound is
// searched, so the search is short.
std::size_t xmlSize(std::string_view header, std::size_t bodySize) {
  const std::size_t declaration = header.find(grammar::kXmlDeclaration);
  return declaration == kNotFound ? bodySize : header.size() - declaration + bodySize;
}

}  // namespace

std::optional<std::size_t> announcedLength(std::string_view value, const std::atomic<bool>* stop) {
  StopCheck isStopped(stop);
  std::size_t at = 0;
  while (at < value.size() && (value[at] == ' ' || value[at] == '\t') && !isStopped(at)) ++at;
  value.remove_prefix(at);
  if (value.starts_with('+')) value.remove_prefix(1);
  // A sign and digits, or no number at all.
  const std::size_t digits = value.starts_with('-') ? 1 : 0;
  if (value.size() <= digits || value[digits] < '0' || value[digits] > '9') return 0;
  const std::int64_t length = parseInt64(value, stop);
  if (length < 0 || length > INT_MAX) return std::nullopt;
  return static_cast<std::size_t>(length);
}

std::optional<MessageSplitter::Message> MessageSplitter::next() {
  skip();
  if (!isWaitingForBody()) {
    if (const char* dropped = measureMessage()) return Message{{}, dropped};
  }
  if (messageSize_ == 0) {
    queue_.release();
    return std::nullopt;
  }
  if (queue_.waiting().size() < messageSize_) {
    queue_.expect(messageSize_);
    return std::nullopt;
  }
  const std::span<char> message = queue_.take(messageSize_);
  reset();
  return Message{{message.data(), message.size()}};
}

void MessageSplitter::reset() {
  searched_ = 0;
  messageSize_ = 0;
  skipping_ = 0;
}

void MessageSplitter::skip() {
  const std::size_t skipped = std::min(skipping_, queue_.waiting().size());
  queue_.take(skipped);
  skipping_ -= skipped;
}

// A header block beyond its bound is still followed to its end, as far as a frame may reach, and a
// body beyond its bound is counted off as it arrives, unheld, so that the message after either can
// be read.
const char* MessageSplitter::measureMessage() {
  const std::string_view waiting = queue_.waiting();
  const std::optional<std::size_t> found =
      findUnlessStopped(waiting, grammar::kHeaderEnd, searched_, stop_);
  if (!found) return nullptr;
  const std::size_t end = *found;
  const std::size_t headerSize =
      end == kNotFound ? waiting.size() : end + grammar::kHeaderEnd.size();
  if (headerSize > grammar::kMaxReceivedBytes) {
    error_ = "the server sent a header block above 64 MiB";
    return nullptr;
  }
  if (end == kNotFound) {
    searched_ = waiting.size() - std::min(waiting.size(), grammar::kHeaderEnd.size() - 1);
    return nullptr;
  }
  const std::string_view header = waiting.substr(0, headerSize);
  const std::optional<std::size_t> name =
      findUnlessStopped(header, grammar::kContextLength, 0, stop_);
  if (!name) return nullptr;
  const auto bodySize =
      *name == kNotFound
          ? std::optional<std::size_t>(0)
          : announcedLength(header.substr(*name + grammar::kContextLength.size()), stop_);
  // The length of a read that a stop has cut short means nothing.
  if (stop_ && *stop_) return nullptr;
  if (!bodySize) {
    error_ = "the server announced a ContextLength that is negative or beyond 2147483647";
    return nullptr;
  }
  const char* dropped = nullptr;
  if (headerSize > kMaxHeaderBytes) {
    dropped = "the server sent a header block above 64 KiB; its message was dropped";
  } else if (*bodySize > grammar::kMaxReceivedBytes) {
    dropped = "the server announced a ContextLength above 64 MiB; its message was dropped";
  } else if (xmlSize(header, *bodySize) > grammar::kMaxReceivedBytes) {
    dropped = "the server sent XML above 64 MiB, begun on a header line; its message was dropped";
  }
  if (dropped) {
    searched_ = 0;
    skipping_ = headerSize + *bodySize;
  } else {
    messageSize_ = headerSize + *bodySize;
  }
  return dropped;
}

}  // namespace korvu
