#include "core/protocol/MessageSplitter.h"

#include <algorithm>
#include <charconv>

#include "core/protocol/Grammar.h"

namespace korvu {
namespace {

constexpr auto kNotFound = std::string_view::npos;

// Nothing for a length that is negative or too large. Unlike other numbers it must not wrap.
std::optional<std::size_t> announcedBodySize(std::string_view header) {
  const std::size_t name = header.find(grammar::kContextLength);
  if (name == kNotFound) return 0;
  // The header ends with a line end, so something other than a blank follows the name.
  std::string_view value =
      header.substr(header.find_first_not_of(" \t", name + grammar::kContextLength.size()));
  if (value.starts_with('+')) value.remove_prefix(1);
  int size = 0;
  const auto result = std::from_chars(value.data(), value.data() + value.size(), size);
  if (result.ec == std::errc::result_out_of_range || size < 0 ||
      static_cast<std::size_t>(size) > grammar::kMaxReceivedBytes) {
    return std::nullopt;
  }
  return size;
}

}  // namespace

std::optional<std::string_view> MessageSplitter::next() {
  if (!isWaitingForBody()) measureMessage();
  if (!isWaitingForBody() || queue_.waiting().size() < messageSize_) return std::nullopt;
  const std::span<char> message = queue_.take(messageSize_);
  reset();
  return std::string_view(message.data(), message.size());
}

void MessageSplitter::reset() {
  searched_ = 0;
  messageSize_ = 0;
}

void MessageSplitter::measureMessage() {
  const std::string_view waiting = queue_.waiting();
  const std::size_t end = waiting.find(grammar::kHeaderEnd, searched_);
  const std::size_t headerSize =
      end == kNotFound ? waiting.size() : end + grammar::kHeaderEnd.size();
  if (headerSize > grammar::kMaxReceivedBytes) {
    error_ = "the server sent a header block above 64 MiB";
  } else if (end == kNotFound) {
    searched_ = waiting.size() - std::min(waiting.size(), grammar::kHeaderEnd.size() - 1);
  } else if (const auto bodySize = announcedBodySize(waiting.substr(0, headerSize))) {
    messageSize_ = headerSize + *bodySize;
  } else {
    error_ = "the server announced a ContextLength that is negative or above 64 MiB";
  }
}

}  // namespace korvu
