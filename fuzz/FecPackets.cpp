// The input is a series of packets for one decoder, each behind a byte that gives its length.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Require.h"
#include "media/codec/FecDecoder.h"

using korvu::fuzz::require;

namespace {

using Symbols = std::map<std::int64_t, std::string>;

void deliver(void* user, std::int64_t offset, const void* data, int len) {
  require(len > 0 && offset >= 0 && offset % len == 0);
  const std::string symbol(static_cast<const char*>(data), len);
  require(static_cast<Symbols*>(user)->emplace(offset, symbol).second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Symbols symbols;
  const auto decoder = korvu::createDecoder(&symbols, deliver);
  for (std::size_t at = 0; at < size;) {
    const std::size_t wanted = data[at++];
    const std::size_t length = std::min(wanted, size - at);
    // A block of its own, so that reading past the packet is caught.
    const std::vector<std::uint8_t> packet(data + at, data + at + length);
    at += length;
    const std::size_t taken = korvu::decoderReceive(packet.data(), length, 1, *decoder);
    require(taken == 0 ? decoder->error() != nullptr : taken == length);
  }
  require(decoder->delivered() + decoder->recovered() == std::ssize(symbols));
  require(decoder->lost() >= 0);
  return 0;
}
