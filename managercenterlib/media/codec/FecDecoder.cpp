#include "media/codec/FecDecoder.h"

#include <algorithm>
#include <new>

namespace korvu {
namespace {

// Elimination takes cubic time, so a group that would take more steps than this counts as lost.
// It allows for some 200 missing symbols of 1,120 bytes in GF(16).
constexpr std::int64_t kMaxRepairSteps = 1 << 28;

}  // namespace

bool FecDecoder::receive(std::span<const char> packet) {
  if (const char* refusal = admit(packet)) {
    error_ = refusal;
    return false;
  }
  const std::uint32_t sequence = FecCode::readSequence(packet.data());
  const std::int64_t group = sequence / code_->groupSize();
  const auto position = static_cast<int>(sequence % code_->groupSize());
  if (group > group_) advanceTo(group);
  if (group < group_ || seen_[position]) return true;
  seen_[position] = true;

  const char* symbol = &packet[FecCode::kHeaderSize];
  if (position < code_->dataCount) {
    code_->accumulate(sequence, symbol, rows_);
    ++dataSeen_;
    ++delivered_;
    passOn(position, symbol);
  } else {
    char* row = code_->rowIn(rows_, code_->parityRow(position - code_->dataCount));
    gfMulAdd(1, symbol, row, code_->fieldWidth, code_->symbolSize);
    ++paritiesSeen_;
  }
  return true;
}

const char* FecDecoder::admit(std::span<const char> packet) {
  const std::int64_t symbolSize = std::ssize(packet) - std::int64_t{FecCode::kHeaderSize};
  if (symbolSize < 1 || symbolSize > kMaxSizeOfRows) return kFecBadParameters;
  const FecCode code = FecCode::readHeader(packet.data(), static_cast<int>(symbolSize));
  if (!code_) return adopt(code, FecCode::readSequence(packet.data()));
  return code == *code_ ? nullptr : kFecParametersChanged;
}

const char* FecDecoder::adopt(const FecCode& code, std::uint32_t sequence) {
  if (const char* refusal = code.check()) return refusal;
  if (code.sizeOfRows() > kMaxSizeOfRows) return kFecTooManyParities;
  if (code.groupSize() > kMaxGroupSize) return kFecBadParameters;
  try {
    rows_.resize(code.sizeOfRows());
    seen_.resize(code.groupSize());
  } catch (const std::bad_alloc&) {
    return kFecOutOfMemory;
  }
  code_ = code;
  group_ = sequence / code.groupSize();
  lost_ = group_ * code.groupSize();
  return nullptr;
}

void FecDecoder::advanceTo(std::int64_t group) {
  const int rebuilt = repairGroup();
  recovered_ += rebuilt;
  lost_ += (group - group_) * code_->dataCount - dataSeen_ - rebuilt;

  group_ = group;
  dataSeen_ = paritiesSeen_ = 0;
  std::fill(seen_.begin(), seen_.end(), false);
  std::fill(rows_.begin(), rows_.end(), 0);
}

int FecDecoder::repairGroup() {
  const std::int64_t count = code_->dataCount - dataSeen_;
  const std::int64_t stepsPerRow = count * (count + code_->symbolSize) * code_->fieldWidth;
  if (count == 0 || count > paritiesSeen_ || stepsPerRow * paritiesSeen_ > kMaxRepairSteps)
    return 0;

  std::vector<int> missing;
  std::optional<FecEquations> equations;
  try {
    for (int position = 0; position < code_->dataCount; ++position) {
      if (!seen_[position]) missing.push_back(position);
    }
    equations.emplace(equationsFor(missing));
  } catch (const std::bad_alloc&) {
    error_ = kFecOutOfMemory;
    return 0;
  }
  if (!equations->solve()) return 0;
  for (std::size_t i = 0; i < missing.size(); ++i) passOn(missing[i], equations->solution(i));
  return static_cast<int>(count);
}

FecEquations FecDecoder::equationsFor(const std::vector<int>& missing) {
  FecEquations equations(missing.size(), code_->fieldWidth, code_->symbolSize);
  std::vector<GfElement*> coefficients(code_->parityCount);  // By row; null if it did not come.
  for (int i = 0; i < code_->parityCount; ++i) {
    const int row = code_->parityRow(i);
    if (seen_[code_->dataCount + i]) coefficients[row] = equations.add(code_->rowIn(rows_, row));
  }
  for (std::size_t i = 0; i < missing.size(); ++i) {
    const auto sequence = static_cast<std::uint32_t>(group_ * code_->groupSize() + missing[i]);
    code_->forEachCoefficient(sequence, [&](int row, GfElement coefficient) {
      if (coefficients[row]) coefficients[row][i] = coefficient;
    });
  }
  return equations;
}

void FecDecoder::passOn(int position, const char* symbol) const {
  const std::int64_t index = group_ * code_->dataCount + position;
  deliver_(user_, index * code_->symbolSize, symbol, code_->symbolSize);
}

}  // namespace korvu
