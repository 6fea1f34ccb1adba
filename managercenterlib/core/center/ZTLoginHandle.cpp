#include "core/center/ZTLoginHandle.h"

#include "core/protocol/ZTCommandRequest.h"
#include "core/support/Text.h"
#include "core/support/Time.h"
#include "managers/ZTUserManage.h"

namespace korvu {

ZTLoginHandle::ZTLoginHandle(ZTNetManage& owner)
    : ZTNetState(owner), ZTBaseMgr({RequestType::kLogin, RequestType::kLogin}) {}

void ZTLoginHandle::handle() {
  if (isIdleTimedOut()) stopOwner();
  if (!isSendDue()) return;
  setNextSendTime(nowSeconds() + kSendIntervalSeconds);
  sendLogin();
}

int ZTLoginHandle::sendLogin() {
  const int cseq = owner_.nextCSeq();
  const ZTUser user = owner_.getCurrentUser();
  const std::string text = owner_.isTalkback()
                               ? buildTalkbackLogin(user, owner_.getTalkbackId(), cseq)
                               : buildLogin(user, cseq);
  return owner_.sendAndRegister(text, RequestType::kLogin);
}

void ZTLoginHandle::reset() {
  loginCode_ = kLoginUnanswered;
  resetTimers();
}

std::string ZTLoginHandle::buildLogin(const ZTUser& user, int cseq) {
  return ZTCommandRequest::buildLogin(fieldText(user.name), fieldText(user.pw), cseq);
}

std::string ZTLoginHandle::buildTalkbackLogin(const ZTUser& user, int talkbackId, int cseq) {
  return ZTCommandRequest::buildTypedLogin(fieldText(user.name), fieldText(user.pw), "TALKBACKMGR",
                                           talkbackId, cseq);
}

// The code changes last, so that a host which sees it accepted finds everything else in place.
void ZTLoginHandle::onResponse(RequestType requestType, const MessageBody& body) {
  if (findRequestType(requestType) != 0) return;
  setLastActivity(nowSeconds());
  parseLoginAnswer(body);
  owner_.onLoginResult(true);
  loginCode_ = kLoginAccepted;
}

void ZTLoginHandle::onRequestFailed(RequestType requestType) {
  if (findRequestType(requestType) != 0) return;
  owner_.onLoginResult(false);
  loginCode_ = kLoginRefused;
}

// The login stands whatever the body holds.
void ZTLoginHandle::parseLoginAnswer(const MessageBody& body) {
  if (const auto user = ZTUserManage::parseUserElement(body, body.find("Login").child()))
    owner_.updateCurrentUser(&user->record);
}

}  // namespace korvu
