#pragma once

#include <string>
#include <vector>

#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

/// One task event.
struct ZTServiceLogDataField {
  std::int32_t time = 0;
  std::string task_name;
  std::string task_type;
  std::string event;
  std::string user;
  std::string result;
};

using ZTServiceLogData = std::vector<ZTServiceLogDataField>;

/// The server's service log. It keeps the lines of the latest answer, which belong to the run
/// thread.
class ZTLogManage : public ZTBaseMgr {
 public:
  using LogCallback = void (*)(ZTServiceLogData* lines);

  /// Null switches the callback off.
  void setCallback(LogCallback callback) { callback_.set(callback); }

  static std::string buildServiceLogRequest(int cseq);

  /// Reads the log out of a whole received message; -1 when that holds none.
  int readReceivedText(std::string_view text);
  void appendLinesTo(ZTServiceLogData& list) const;
  void notifyServiceLog() const;

  void onResponse(RequestType requestType, const MessageBody& body) override;

 private:
  void readLines(const MessageBody& body);

  ZTServiceLogData lines_;
  Callback<LogCallback> callback_;
};

}  // namespace korvu
