#include "managers/ZTFireManage.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "FireList";
constexpr char kItem[] = "Fire";
constexpr char kRegions[] = "FireRegion";
constexpr char kType[] = "FR";

ZTFireRegion readRegion(const XmlReader& element, ArrayStore& arrays) {
  ZTFireRegion region = korvuNewFireRegion();
  element.read("i", region.i);
  element.read("m", region.m);
  attachNumbers(element.children(), "i", arrays, region.task.terminalIds, region.task.terminalCount,
                Absent::kLeftOut);
  return region;
}

}  // namespace

ZTFireManage::ZTFireManage()
    : RecordMgr({RequestType::kFireList, RequestType::kFireUpdate}, kType) {}

void ZTFireManage::setCallbacks(ListCallback list, KorvuEventCallback second,
                                KorvuDeletedCallback deleted, ItemCallback item) {
  secondCallback_.setUnlessNull(second);
  RecordMgr::setCallbacks(list, deleted, item);
}

std::string ZTFireManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTFireManage::buildGetRequest(int id, int cseq) {
  return buildGetDataId(id, kItem, cseq);
}

std::string ZTFireManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kType, cseq);
}

std::string ZTFireManage::buildRenameRequest(int id, std::string_view name, int cseq) {
  return buildSetTypeIdName(id, kType, name, cseq);
}

std::string ZTFireManage::buildUpdateRequest(const ZTFire& fire, int cseq) {
  return buildSetDataIdBody(fire.head.id, kItem, fireToXml(fire), cseq);
}

ZTFire ZTFireManage::parseFireElement(const XmlReader& element, ArrayStore& arrays) {
  ZTFire fire = korvuNewFire();
  readDeviceHead(element, fire.head);
  element.read("type", fire.type);
  element.read("memo", fire.memo);
  element.read("FireStatus", fire.FireStatus);
  const XmlReader regions = element.child(kRegions);
  fire.hasRegions = regions ? 1 : 0;
  const auto read = [&](const XmlReader& region) { return readRegion(region, arrays); };
  readDeviceRegions(fire, regions.children(), korvuNewFireRegion(), read, arrays);
  return fire;
}

ParsedList<ZTFire> ZTFireManage::parseFireList(const MessageBody& body) {
  return readList(body, kList, parseFireElement);
}

ParsedRecord<ZTFire> ZTFireManage::parseFire(const MessageBody& body) {
  return readFirst(body, kList, parseFireElement, WhenEmpty::kNothing);
}

std::string ZTFireManage::fireToXml(const ZTFire& fire) {
  XmlWriter element(kItem);
  element.write("id", fire.head.id).write("name", fire.head.name);
  element.write("status", fire.head.status).write("ip", fire.head.ip);
  XmlWriter regions = element.addChild(kRegions);
  for (const ZTFireRegion& region : deviceRegions(fire)) {
    XmlWriter child = regions.addChild("r");
    child.write("i", region.i).write("m", region.m);
    child.addIds("Term", "i", entriesOf(region.task.terminalIds, region.task.terminalCount));
  }
  return element.print();
}

void ZTFireManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kFireList) notifyList(parseFireList(body), EmptyList::kArray);
  if (requestType == RequestType::kFireGet) notifyEach(parseFireList(body));
}

void ZTFireManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::FireList) notifyEach(parseFireList(body));
}

}  // namespace korvu
