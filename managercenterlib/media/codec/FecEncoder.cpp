#include "media/codec/FecEncoder.h"

#include <algorithm>
#include <new>

namespace korvu {
namespace {

constexpr std::int64_t kSequenceCount = std::int64_t{1} << 32;

// A sender that is later than this makes up for only half of the excess.
constexpr std::chrono::milliseconds kToleratedLag{100};

}  // namespace

FecEncoder::FecEncoder(void* user, Send send, const FecCode& code, int rate)
    : user_(user),
      send_(send),
      code_(code),
      rate_(rate),
      rows_(code.sizeOfRows()),
      packet_(FecCode::kHeaderSize + code.symbolSize) {}

const char* FecEncoder::setParameters(const FecCode& code, int rate) {
  if (const char* error = code.check()) return error;
  if (FecCode::kHeaderSize + code.symbolSize > packet_.size()) return kFecBadParameters;
  if (code.sizeOfRows() > std::ssize(rows_)) return kFecTooManyParities;
  rate_ = rate;
  if (code != code_) {
    code_ = code;
    startGroup();
  }
  return nullptr;
}

void FecEncoder::add(const char* symbol) {
  code_.accumulate(static_cast<std::uint32_t>(sequence_), symbol, rows_);
  sendPacket(symbol);
  if (sequence_ % code_.groupSize() != code_.dataCount) return;
  for (int i = 0; i < code_.parityCount; ++i) sendPacket(code_.rowIn(rows_, code_.parityRow(i)));
  startGroup();
}

void FecEncoder::startGroup() {
  std::fill(rows_.begin(), rows_.end(), 0);
  // A packet's number alone tells its role, so a group starts at a multiple of its size and never
  // straddles the point where the numbers run out.
  const std::int64_t size = code_.groupSize();
  sequence_ = (sequence_ + size - 1) / size * size;
  if (sequence_ + size > kSequenceCount) sequence_ = 0;
}

void FecEncoder::sendPacket(const char* symbol) {
  std::copy_n(symbol, code_.symbolSize, &packet_[FecCode::kHeaderSize]);
  if (rate_ > 0) pace();
  code_.writeHeader(packet_.data(), static_cast<std::uint32_t>(sequence_++));
  send_(packet_.data(), FecCode::kHeaderSize + code_.symbolSize, 1, user_);
}

void FecEncoder::pace() {
  const auto now = platform::Clock::now();
  if (!lastSend_) {
    lastSend_ = now;
    return;
  }
  const std::int64_t bits = (FecCode::kHeaderSize + code_.symbolSize) * 8;
  *lastSend_ += platform::Clock::duration(std::chrono::seconds(bits)) / rate_;
  timer_.waitUntil(*lastSend_);
  if (const auto lag = now - *lastSend_; lag > kToleratedLag) {
    *lastSend_ += (lag - kToleratedLag) / 2;
  }
}

std::unique_ptr<FecEncoder> createEncoder(void* user, FecEncoder::Send send, const char** error,
                                          int symbolSize, int dataCount, int parityCount,
                                          int interleave, int fieldWidth, int rate) {
  const FecCode code{symbolSize, dataCount, parityCount, interleave, fieldWidth};
  const char* refusal = code.check();
  std::unique_ptr<FecEncoder> encoder;
  try {
    if (!refusal) encoder = std::make_unique<FecEncoder>(user, send, code, rate);
  } catch (const std::bad_alloc&) {
    refusal = kFecOutOfMemory;
  }
  if (error) *error = refusal;
  return encoder;
}

bool encoderSetParameters(FecEncoder& encoder, const char** error, int symbolSize, int dataCount,
                          int parityCount, int interleave, int fieldWidth, int rate) {
  const char* refusal =
      encoder.setParameters({symbolSize, dataCount, parityCount, interleave, fieldWidth}, rate);
  if (error) *error = refusal;
  return !refusal;
}

}  // namespace korvu
