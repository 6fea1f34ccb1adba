#include "media/codec/FecCode.h"

#include "core/support/Bytes.h"

namespace korvu {
namespace {

constexpr std::size_t kSequenceAt = 4;
constexpr std::size_t kDataCountAt = 8;

// The first word, from its lowest bit.
constexpr int kParityCountBits = 17;
constexpr int kInterleaveBits = 9;
constexpr int kFieldWidthShift = kParityCountBits + kInterleaveBits;
constexpr int kMaxParityCount = (1 << kParityCountBits) - 1;
constexpr int kMaxInterleave = (1 << kInterleaveBits) - 1;

constexpr int kPlaneWordSize = 4;

}  // namespace

FecCode FecCode::readHeader(const char* packet, int symbolSize) {
  const auto word = loadBigEndian<std::uint32_t>(packet);
  return {.symbolSize = symbolSize,
          .dataCount = loadBigEndian<std::int32_t>(packet + kDataCountAt),
          .parityCount = static_cast<int>(word & kMaxParityCount),
          .interleave = static_cast<int>(word >> kParityCountBits & kMaxInterleave),
          .fieldWidth = static_cast<int>(word >> kFieldWidthShift)};
}

std::uint32_t FecCode::readSequence(const char* packet) {
  return loadBigEndian<std::uint32_t>(packet + kSequenceAt);
}

void FecCode::writeHeader(char* packet, std::uint32_t sequence) const {
  storeBigEndian<std::int32_t>(
      packet, parityCount | interleave << kParityCountBits | fieldWidth << kFieldWidthShift);
  storeBigEndian(packet + kSequenceAt, sequence);
  storeBigEndian<std::int32_t>(packet + kDataCountAt, dataCount);
}

const char* FecCode::check() const {
  if (fieldWidth < 1 || fieldWidth > kMaxFieldWidth) return kFecBadField;
  if (symbolSize % (kPlaneWordSize * fieldWidth) != 0) return kFecBadField;
  if (parityCount > kMaxParityCount) return kFecTooManyParities;
  if (interleave > kMaxInterleave) return kFecInterleaveTooWide;
  if (std::min({symbolSize, dataCount, parityCount, interleave}) < 1) return kFecBadParameters;
  return nullptr;
}

int FecCode::parityRow(int index) const {
  const int stride = parityCount / interleave;
  return index < stride * interleave ? index % interleave * stride + index / interleave : index;
}

void FecCode::accumulate(std::uint32_t sequence, const char* symbol, std::span<char> rows) const {
  forEachCoefficient(sequence, [&](int row, GfElement coefficient) {
    gfMulAdd(coefficient, symbol, rowIn(rows, row), fieldWidth, symbolSize);
  });
}

}  // namespace korvu
