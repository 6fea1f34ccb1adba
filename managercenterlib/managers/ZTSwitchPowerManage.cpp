#include "managers/ZTSwitchPowerManage.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "SwitchPowerList";
constexpr char kItem[] = "SwitchPower";
constexpr char kType[] = "SW";

}  // namespace

ZTSwitchPowerManage::ZTSwitchPowerManage()
    : RecordMgr({RequestType::kSwitchPowerList, RequestType::kSwitchPowerUpdate}, kType) {}

void ZTSwitchPowerManage::setCallbacks(KorvuSwitchPowerListCallback list,
                                       KorvuDeletedCallback deleted, ItemCallback item) {
  containerCallback_.setUnlessNull(list);
  RecordMgr::setCallbacks(nullptr, deleted, item);
}

std::string ZTSwitchPowerManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTSwitchPowerManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kType, cseq);
}

std::string ZTSwitchPowerManage::buildRenameRequest(int id, std::string_view name, int cseq) {
  return buildSetTypeIdName(id, kType, name, cseq);
}

std::string ZTSwitchPowerManage::buildUpdateRequest(const ZTSwitchPower& device, int cseq) {
  return buildSetDataIdBody(device.head.id, kItem, switchPowerToXml(device), cseq);
}

ZTSwitchPower ZTSwitchPowerManage::parseSwitchPowerElement(const XmlReader& element) {
  ZTSwitchPower device = korvuNewSwitchPower();
  readDeviceHead(element, device.head);
  element.read("memo", device.memo);
  element.read("sw", device.sw);
  return device;
}

ParsedList<ZTSwitchPower> ZTSwitchPowerManage::parseSwitchPowerList(const MessageBody& body) {
  return readList(body, kList, parseSwitchPowerElement);
}

ParsedRecord<ZTSwitchPower> ZTSwitchPowerManage::parseSwitchPower(const MessageBody& body) {
  return readFirst(body, kList, parseSwitchPowerElement, WhenEmpty::kNothing);
}

std::string ZTSwitchPowerManage::switchPowerToXml(const ZTSwitchPower& device) {
  XmlWriter element(kItem);
  element.write("id", device.head.id);
  element.write("name", device.head.name);
  element.write("status", device.head.status);
  element.write("ip", device.head.ip);
  element.write("sw", device.sw);
  return element.print();
}

void ZTSwitchPowerManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType != RequestType::kSwitchPowerList) return;
  if (const auto parsed = parseSwitchPowerList(body)) {
    SwitchPowerList list(parsed->records.begin(), parsed->records.end());
    notify(containerCallback_, &list);
  }
}

void ZTSwitchPowerManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::SwitchPowerList) notifyEach(parseSwitchPowerList(body));
}

}  // namespace korvu
