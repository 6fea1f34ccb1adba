#pragma once

#include <span>

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// Broadcast regions: named sets of terminals.
class ZTRegionManage : public ZTTermBaseManage, public RecordMgr<ZTRegion> {
 public:
  ZTRegionManage();

  static std::string buildListRequest(int cseq);
  static std::string buildAddRequest(const ZTRegion& region, int cseq);
  static std::string buildUpdateRequest(const ZTRegion& region, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildSetListRequest(std::span<const ZTRegion> regions, int cseq);

  static ParsedRecord<ZTRegion> parseRegionElement(const MessageBody& body,
                                                   const XmlReader& element);
  /// Empty for a body without the list element.
  static OwnedList<ZTRegion> parseRegionList(const MessageBody& body);
  static std::string regionToXml(const ZTRegion& region);

  /// The id in the latest add answer, 0 if it had no region. For the run thread.
  int getCurrentId() const { return currentId_; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  int currentId_ = 0;
  // Run thread only. Hosts may read a pushed region until the next one.
  ParsedRecord<ZTRegion> pushed_;
};

}  // namespace korvu
