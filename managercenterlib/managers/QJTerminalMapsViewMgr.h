#pragma once

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The terminals' places on the operator's map. It has no type name, so the pushed deletions that
/// carry no Type are its own.
class QJTerminalMapsViewMgr : public ZTTermBaseManage, public RecordMgr<QJTerminalMapsViewItem> {
 public:
  QJTerminalMapsViewMgr();

  void setCallbacks(ListCallback list, ItemCallback item, KorvuDeletedCallback deleted) {
    RecordMgr::setCallbacks(list, deleted, item);
  }

  static std::string buildListRequest(int cseq);
  static std::string buildUpdateRequest(const QJTerminalMapsViewItem& item, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildAddRequest(const QJTerminalMapsViewItem& item, int cseq);

  static QJTerminalMapsViewItem parseMapsItemElement(const XmlReader& element);
  static ParsedList<QJTerminalMapsViewItem> parseMapsItemList(const MessageBody& body);
  static std::string mapsItemToXml(const QJTerminalMapsViewItem& item);

  /// The id in the latest add answer, 0 if it had no item. For the run thread.
  std::uint16_t getLastAddedId() const { return lastAddedId_; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  std::uint16_t lastAddedId_ = 0;
};

}  // namespace korvu
