#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "media/codec/GaloisField.h"

namespace korvu {

inline constexpr char kFecBadField[] = "FEC : Illegal Galois field size ";
inline constexpr char kFecTooManyParities[] = "FEC : k is too large";
inline constexpr char kFecInterleaveTooWide[] = "FEC : w is too large";
inline constexpr char kFecBadParameters[] = "FEC : Illegal parameters";
inline constexpr char kFecOutOfMemory[] = "FEC : Out of memory";
inline constexpr char kFecParametersChanged[] = "Changing of FEC parameters not supported";

/// The erasure code on which an encoder and a decoder agree.
///
/// Packets are numbered from 0 and come in groups: `dataCount` data symbols, then `parityCount`
/// parity rows. Each row is a sum of that group's symbols, with pseudo-random coefficients.
struct FecCode {
  /// Three big-endian words: the parity count, interleave and field width; the sequence number; the
  /// data count. One symbol follows.
  static constexpr std::size_t kHeaderSize = 12;

  int symbolSize = 0;
  int dataCount = 0;
  int parityCount = 0;
  int interleave = 0;
  int fieldWidth = 0;

  bool operator==(const FecCode&) const = default;

  static FecCode readHeader(const char* packet, int symbolSize);
  static std::uint32_t readSequence(const char* packet);
  void writeHeader(char* packet, std::uint32_t sequence) const;

  /// Why the code is unusable, or null. The functions below need a usable code.
  const char* check() const;

  std::int64_t groupSize() const { return std::int64_t{dataCount} + parityCount; }
  std::int64_t sizeOfRows() const { return std::int64_t{symbolSize} * parityCount; }

  /// The row that a group's `index`th parity packet carries.
  int parityRow(int index) const;

  /// The symbol in row `row` of `rows`.
  char* rowIn(std::span<char> rows, int row) const { return &rows[std::size_t(row) * symbolSize]; }

  /// Adds a data symbol to the rows that it enters. Adding it again takes it out.
  void accumulate(std::uint32_t sequence, const char* symbol, std::span<char> rows) const;

  /// Calls `visit(row, coefficient)` for each row that a data symbol enters.
  template <class Visit>
  void forEachCoefficient(std::uint32_t sequence, Visit visit) const {
    constexpr std::uint32_t kMultiplier = 0x691fc53d;
    constexpr int kStateBits = 32;
    const auto centre = static_cast<int>(std::int64_t{sequence} * interleave % parityCount);
    const int begin = std::max(0, std::min(centre, parityCount - interleave) - interleave);
    const int end = std::min(parityCount, std::max(centre, interleave) + interleave);
    std::uint32_t state = sequence + 1;
    for (int row = begin; row < end; ++row) {
      state *= kMultiplier;
      visit(row, static_cast<GfElement>(state >> (kStateBits - fieldWidth)));
    }
  }
};

}  // namespace korvu
