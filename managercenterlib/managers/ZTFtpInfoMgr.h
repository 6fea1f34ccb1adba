#pragma once

#include "core/protocol/ZTBaseMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

struct ZTFtpInfo {
  char user[33] = {};
  char passwd[33] = {};
  char ip[33] = {};
  std::int32_t port = 0;
};

/// The account of the server's FTP service.
class ZTFtpInfoMgr : public ZTTermBaseManage, public ZTBaseMgr {
 public:
  using AccountCallback = void (*)(ZTFtpInfo* account);

  ZTFtpInfoMgr() : ZTBaseMgr({RequestType::kFtpUser, RequestType::kFtpUser}) {}

  /// Null switches the callback off.
  void setCallback(AccountCallback callback) { callback_.set(callback); }

  static std::string buildGetRequest(int cseq);

  void onResponse(RequestType requestType, const MessageBody& body) override;

 private:
  // The run thread's. There is only one account, so what an answer leaves out stays as it was.
  ZTFtpInfo account_;
  Callback<AccountCallback> callback_;
};

}  // namespace korvu
