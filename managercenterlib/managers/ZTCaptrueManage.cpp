#include "managers/ZTCaptrueManage.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "CapList";
// Requests send this as their Type, but the server pushes deletions in capitals.
constexpr char kItem[] = "Cap";
constexpr char kPushedType[] = "CAP";

ZTCap readCap(const XmlReader& element) {
  ZTCap cap = korvuNewCap();
  readDeviceHead(element, cap.head);
  element.read("level", cap.level);
  element.read("quality", cap.quality);
  return cap;
}

std::string capToXml(const ZTCap& cap) {
  XmlWriter element(kItem);
  element.write("id", cap.head.id).write("name", cap.head.name).write("level", cap.level);
  element.write("ip", cap.head.ip).write("status", cap.head.status).write("quality", cap.quality);
  return element.print();
}

}  // namespace

ZTCaptrueManage::ZTCaptrueManage()
    : RecordMgr({RequestType::kCapList, RequestType::kCapDelete}, kPushedType) {}

std::string ZTCaptrueManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTCaptrueManage::buildRenameRequest(int id, std::string_view name, int cseq) {
  return buildSetTypeIdName(id, kItem, name, cseq);
}

std::string ZTCaptrueManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kItem, cseq);
}

std::string ZTCaptrueManage::buildUpdateRequest(const ZTCap& cap, int cseq) {
  return buildSetDataIdBody(cap.head.id, kItem, capToXml(cap), cseq);
}

ParsedRecord<ZTCap> ZTCaptrueManage::parseCap(const MessageBody& body) {
  return readFirst(body, kList, readCap, WhenEmpty::kNothing);
}

void ZTCaptrueManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kCapList)
    notifyList(readList(body, kList, readCap), EmptyList::kArray);
}

void ZTCaptrueManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::CapList) notifyEach(readList(body, kList, readCap));
}

}  // namespace korvu
