#pragma once

#include <string>

#include "core/center/ZTNetState.h"
#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

/// Keeps the session alive, and gives the connection up when the server falls silent.
class ZTOnlineHandle : public ZTNetState, public ZTBaseMgr {
 public:
  explicit ZTOnlineHandle(ZTNetManage& owner);

  void handle() override;
  platform::Deadline nextDeadline() const override;
  /// 0 also when another request is pending, which shows the server just as much life.
  int sendOnline();
  void reset();

  static std::string buildOnline(int cseq);

  void onResponse(RequestType requestType, const MessageBody& body) override;

 private:
  int failures_ = 0;  // Sends that have failed in a row.
};

}  // namespace korvu
