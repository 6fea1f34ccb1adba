#pragma once

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The sound-capture points.
class ZTCaptrueManage : public ZTTermBaseManage, public RecordMgr<ZTCap> {
 public:
  ZTCaptrueManage();

  static std::string buildListRequest(int cseq);
  static std::string buildRenameRequest(int id, std::string_view name, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildUpdateRequest(const ZTCap& cap, int cseq);

  /// The first capture point of a list.
  static ParsedRecord<ZTCap> parseCap(const MessageBody& body);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;
};

}  // namespace korvu
