#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "media/codec/FecCode.h"
#include "media/codec/FecEquations.h"

namespace korvu {

/// Passes data symbols on as they arrive, and rebuilds a group's lost ones when the first packet of
/// a later group comes. The first usable packet fixes the code. For one thread at a time.
class FecDecoder {
 public:
  /// Gets each symbol at most once, with its place in the stream. It must not call the decoder.
  using Deliver = void (*)(void* user, std::int64_t byteOffset, const void* data, int len);

  // A header comes from outside, and could ask for terabytes. Codes beyond these are refused.
  static constexpr std::int64_t kMaxSizeOfRows = 4 << 20;
  static constexpr std::int64_t kMaxGroupSize = 1 << 16;

  FecDecoder(void* user, Deliver deliver) : user_(user), deliver_(deliver) {}

  /// False, with error() set, for a packet that is malformed or belongs to another code.
  bool receive(std::span<const char> packet);

  // Counts of data symbols. delivered() leaves out the recovered ones; lost() starts at the number
  // of packets, of both kinds, in the groups before the first one seen.
  std::int64_t delivered() const { return delivered_; }
  std::int64_t recovered() const { return recovered_; }
  std::int64_t lost() const { return lost_; }

  /// The last error, or null.
  const char* error() const { return error_; }

 private:
  const char* admit(std::span<const char> packet);
  const char* adopt(const FecCode& code, std::uint32_t sequence);
  void advanceTo(std::int64_t group);
  /// Delivers all of the group's missing symbols or none, and returns how many.
  int repairGroup();
  FecEquations equationsFor(const std::vector<int>& missing);
  void passOn(int position, const char* symbol) const;

  void* const user_;
  const Deliver deliver_;
  std::optional<FecCode> code_;

  std::int64_t group_ = 0;
  std::vector<bool> seen_;  // By position in the group.
  int dataSeen_ = 0;
  int paritiesSeen_ = 0;
  // The parity rows less the data seen. A row whose packet came is a sum of missing symbols only.
  std::vector<char> rows_;

  std::int64_t delivered_ = 0;
  std::int64_t recovered_ = 0;
  std::int64_t lost_ = 0;
  const char* error_ = nullptr;
};

inline std::unique_ptr<FecDecoder> createDecoder(void* user, FecDecoder::Deliver deliver) {
  return std::make_unique<FecDecoder>(user, deliver);
}

/// Returns the packet's length, `size` times `count`, or 0 when the decoder refuses it. Duplicates
/// and packets of earlier groups are dropped, but not refused.
inline std::size_t decoderReceive(const void* packet, std::size_t size, std::size_t count,
                                  FecDecoder& decoder) {
  return decoder.receive({static_cast<const char*>(packet), size * count}) ? size * count : 0;
}

inline void freeDecoder(std::unique_ptr<FecDecoder> decoder) { decoder.reset(); }

}  // namespace korvu
