#include "core/center/ZTOnlineHandle.h"

#include "core/protocol/ZTCommandRequest.h"
#include "core/support/Time.h"

namespace korvu {
namespace {

constexpr int kMaxFailures = 50;
constexpr std::chrono::milliseconds kRetryInterval(60);

}  // namespace

ZTOnlineHandle::ZTOnlineHandle(ZTNetManage& owner)
    : ZTNetState(owner), ZTBaseMgr({RequestType::kKeepAlive, RequestType::kKeepAlive}) {}

void ZTOnlineHandle::handle() {
  if (isIdleTimedOut()) stopOwner();
  if (!isSendDue()) return;
  const std::int64_t next = nowSeconds() + kSendIntervalSeconds;
  if (sendOnline() == kResultOk) setNextSendTime(next);
}

platform::Deadline ZTOnlineHandle::nextDeadline() const {
  const bool isRetrying = failures_ > 0 && isSendDue();
  return isRetrying ? platform::after(kRetryInterval) : ZTNetState::nextDeadline();
}

int ZTOnlineHandle::sendOnline() {
  const int result = owner_.postKeepAlive(buildOnline(owner_.nextCSeq()));
  if (result == kResultBusy) return kResultOk;
  failures_ = result == kResultOk ? 0 : failures_ + 1;
  if (failures_ > kMaxFailures) stopOwner();
  return result;
}

void ZTOnlineHandle::reset() {
  resetTimers();
  failures_ = 0;
}

std::string ZTOnlineHandle::buildOnline(int cseq) { return ZTCommandRequest::buildOnline(cseq); }

// Any request's answer counts: on a busy connection the keep-alives may never get their turn.
void ZTOnlineHandle::onResponse(RequestType, const MessageBody&) { setLastActivity(nowSeconds()); }

}  // namespace korvu
