#include "core/center/ZTNetState.h"

#include <algorithm>

#include "core/support/Time.h"

namespace korvu {
namespace {

constexpr int kIdleLimitSeconds = 360;

}  // namespace

platform::Deadline ZTNetState::nextDeadline() const {
  return endOfSecond(std::min(nextSendTime_, lastActivity_ + kIdleLimitSeconds));
}

bool ZTNetState::isSendDue() const { return nowSeconds() > nextSendTime_; }

bool ZTNetState::isIdleTimedOut() const { return nowSeconds() - lastActivity_ > kIdleLimitSeconds; }

void ZTNetState::resetTimers() { nextSendTime_ = lastActivity_ = nowSeconds(); }

}  // namespace korvu
