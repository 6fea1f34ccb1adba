#pragma once

#include <atomic>
#include <string>

#include "core/center/ZTNetState.h"
#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

/// Sends the login every 20 seconds until one is accepted.
class ZTLoginHandle : public ZTNetState, public ZTBaseMgr {
 public:
  explicit ZTLoginHandle(ZTNetManage& owner);

  void handle() override;
  int sendLogin();
  void reset();

  /// Any thread may ask.
  KorvuLoginCode getLoginCode() const { return loginCode_; }

  static std::string buildLogin(const ZTUser& user, int cseq);
  static std::string buildTalkbackLogin(const ZTUser& user, int talkbackId, int cseq);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onRequestFailed(RequestType requestType) override;

 private:
  void parseLoginAnswer(const MessageBody& body);

  std::atomic<KorvuLoginCode> loginCode_ = kLoginUnanswered;
};

}  // namespace korvu
