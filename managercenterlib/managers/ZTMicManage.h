#pragma once

#include <atomic>

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The paging microphones, with their alarms, broadcasts and calls.
class ZTMicManage : public ZTTermBaseManage, public RecordMgr<ZTMic> {
 public:
  ZTMicManage();

  void setCallbacks(ListCallback list, ItemCallback byId, KorvuDeletedCallback deleted,
                    ItemCallback pushed);
  void clearCallbacks();

  std::string buildListRequest(int cseq);
  std::string buildGetRequest(int id, int cseq);
  std::string buildUpdateRequest(const ZTMic& mic, int cseq);
  /// Which of the three above was built last.
  RequestType getLastRequestType() const { return lastRequestType_; }

  static std::string buildRenameRequest(int id, std::string_view name, int cseq);
  static std::string buildAlarmRequest(const ZTMicAlarm& alarm, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildBroadcastRequest(int micId, const unsigned* termIds, int count, int cseq);
  static std::string buildCallRequest(int micId, int calledId, int cseq);
  static std::string buildOkReply(int cseq) { return ZTCommandRequest::buildOkReply(cseq); }
  static std::string buildErrorReply(int cseq) { return ZTCommandRequest::buildErrorReply(cseq); }

  static ZTMic parseMicElement(const XmlReader& element, ArrayStore& arrays);
  static ParsedList<ZTMic> parseMicList(const MessageBody& body);
  static std::string micToXml(const ZTMic& mic);

  template <class Id>
  static std::string joinIdList(const Id* ids, int count) {
    return joinIds(entriesOf(ids, count));
  }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  Callback<ItemCallback> byIdCallback_;
  std::atomic<RequestType> lastRequestType_{};
};

}  // namespace korvu
