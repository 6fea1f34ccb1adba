#include "core/protocol/FrameReader.h"

#include <cstdint>

#include "core/protocol/Grammar.h"
#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::size_t kLengthOffset = 2;
constexpr std::size_t kHeaderBytes = kLengthOffset + sizeof(std::uint32_t);

}  // namespace

std::optional<std::span<char>> FrameReader::next() {
  if (const auto length = nextLength())
    return queue_.take(kHeaderBytes + *length).subspan(kHeaderBytes);
  queue_.release();
  return std::nullopt;
}

std::optional<std::size_t> FrameReader::nextLength() {
  const std::string_view waiting = queue_.waiting();
  if (waiting.size() < kHeaderBytes) return std::nullopt;
  const std::size_t length = loadLittleEndian<std::uint32_t>(waiting.data() + kLengthOffset);
  if (length > grammar::kMaxReceivedBytes) {
    error_ = "the server announced a frame above 64 MiB";
    return std::nullopt;
  }
  if (waiting.size() < kHeaderBytes + length) {
    queue_.expect(kHeaderBytes + length);
    return std::nullopt;
  }
  return length;
}

}  // namespace korvu
