#pragma once

#include <memory_resource>
#include <string>

#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

struct ZTCascadeInfo {
  std::int32_t id = 0;
  std::int32_t upperId = 0;
  std::int32_t status = 0;
  std::int64_t last = 0;  ///< Received, never sent.
  std::pmr::string name;
  std::pmr::string ip;
  std::int32_t port = 0;
};

/// The servers that are chained below and above this one.
class ZTCascadeInfoManage : public ZTBaseMgr {
 public:
  using ServerCallback = void (*)(ZTCascadeInfo* server);

  ZTCascadeInfoManage();

  /// Null switches a callback off.
  void setCallbacks(ServerCallback cascade, ServerCallback upper);

  static std::string buildGetCascadeServerRequest(int cseq);
  static std::string buildSetCascadeServerRequest(const ZTCascadeInfo& server, int cseq);
  static std::string buildGetUpperServerRequest(int cseq);
  static std::string buildSetUpperServerRequest(const ZTCascadeInfo& server, int cseq);

  bool ownsRequestType(RequestType requestType) const { return findRequestType(requestType) == 0; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSetData(std::string_view data, const MessageBody& body) override;

 private:
  void report(const Callback<ServerCallback>& callback, const MessageBody& body) const;

  Callback<ServerCallback> cascadeCallback_;
  Callback<ServerCallback> upperCallback_;
};

}  // namespace korvu
