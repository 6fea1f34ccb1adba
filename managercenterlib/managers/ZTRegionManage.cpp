#include "managers/ZTRegionManage.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

// Also the Data of every request, and the Type of a pushed deletion.
constexpr char kList[] = "BroadcastRegions";
constexpr char kItem[] = "Region";

ZTRegion readRegion(const XmlReader& element, ArrayStore& arrays) {
  ZTRegion region = korvuNewRegion();
  element.read("id", region.id);
  element.read("name", region.name);
  attachNumbers(element.children("t"), "id", arrays, region.terminalIds, region.terminalCount);
  return region;
}

XmlWriter writeRegion(XmlWriter element, const ZTRegion& region) {
  if (region.id != kNoIdYet) element.write("id", region.id);
  element.write("name", region.name);
  element.addIds("t", "id", element.requireEntries(region.terminalIds, region.terminalCount));
  return element;
}

}  // namespace

ZTRegionManage::ZTRegionManage()
    : RecordMgr({RequestType::kRegionList, RequestType::kRegionDelete}, kList) {}

std::string ZTRegionManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTRegionManage::buildAddRequest(const ZTRegion& region, int cseq) {
  return ZTCommandRequest::buildAddDataBody(kList, regionToXml(region), cseq);
}

std::string ZTRegionManage::buildUpdateRequest(const ZTRegion& region, int cseq) {
  return buildSetDataIdBody(region.id, kList, regionToXml(region), cseq);
}

std::string ZTRegionManage::buildDeleteRequest(int id, int cseq) {
  return ZTCommandRequest::buildDeleteDataId(kList, id, cseq);
}

std::string ZTRegionManage::buildSetListRequest(std::span<const ZTRegion> regions, int cseq) {
  XmlWriter list(kList);
  for (const ZTRegion& region : regions) writeRegion(list.addChild(kItem), region);
  return ZTCommandRequest::buildSetDataBody(kList, list.print(), cseq);
}

ParsedRecord<ZTRegion> ZTRegionManage::parseRegionElement(const MessageBody& body,
                                                          const XmlReader& element) {
  return readRecord(body, element, readRegion);
}

OwnedList<ZTRegion> ZTRegionManage::parseRegionList(const MessageBody& body) {
  return readList(body, kList, readRegion, kItem).value_or(OwnedList<ZTRegion>());
}

std::string ZTRegionManage::regionToXml(const ZTRegion& region) {
  return writeRegion(XmlWriter(kItem), region).print();
}

void ZTRegionManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kRegionList) {
    notifyList(parseRegionList(body), EmptyList::kArray);
  } else if (requestType == RequestType::kRegionAdd) {
    const auto region = parseRegionElement(body, body.find(kItem));
    currentId_ = region ? region->record.id : 0;
  } else if (requestType == RequestType::kRegionUpdate) {
    notifyItem(parseRegionElement(body, body.find(kItem)));
  }
}

void ZTRegionManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::Region || body.kind() == MessageKind::BroadcastRegions) {
    notifyKept(parseRegionElement(body, body.find(kItem)), pushed_);
  }
}

}  // namespace korvu
