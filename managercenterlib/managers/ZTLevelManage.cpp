#include "managers/ZTLevelManage.h"

#include "core/protocol/XmlWriter.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr char kList[] = "LevelList";
constexpr char kItem[] = "Level";

ZTLevel readLevel(const XmlReader& element) {
  ZTLevel level;
  element.read("id", level.id);
  element.read("name", level.name);
  element.read("lv", level.lv);
  element.read("type", level.type);
  return level;
}

XmlWriter writeLevel(XmlWriter element, const ZTLevel& level) {
  element.write("id", level.id).write("name", level.name);
  element.write("lv", level.lv).write("type", level.type);
  return element;
}

}  // namespace

ZTLevelManage::ZTLevelManage() : ZTBaseMgr({RequestType::kLevelList, RequestType::kLevelDelete}) {}

void ZTLevelManage::setCallbacks(ListCallback list, KorvuDeletedCallback deleted,
                                 KorvuEventCallback third) {
  listCallback_.set(list);
  deletedCallback_.set(deleted);
  thirdCallback_.set(third);
}

std::string ZTLevelManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTLevelManage::buildAddRequest(const ZTLevel& level, int cseq) {
  return ZTCommandRequest::buildAddDataBody(kItem, writeLevel(XmlWriter(kItem), level).print(),
                                            cseq);
}

std::string ZTLevelManage::buildUpdateRequest(const ZTLevel& level, int cseq) {
  return buildSetDataIdBody(level.id, kItem, writeLevel(XmlWriter(kItem), level).print(), cseq);
}

std::string ZTLevelManage::buildSetListRequest(const std::list<ZTLevel>& levels, int cseq) {
  XmlWriter list(kList);
  for (const ZTLevel& level : levels) writeLevel(list.addChild(kItem), level);
  return ZTCommandRequest::buildSetDataBody(kList, list.print(), cseq);
}

std::string ZTLevelManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kItem, cseq);
}

std::optional<ZTLevel> ZTLevelManage::parseLevel(const MessageBody& body) {
  const XmlReader element = body.find(kItem);
  if (!element) return std::nullopt;
  return readLevel(element);
}

void ZTLevelManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kLevelList) notifyLevels(body);
}

void ZTLevelManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::LevelList || body.kind() == MessageKind::Level)
    notifyLevels(body);
}

// Levels that would overspend the budget are refused as a body that cannot be read is.
void ZTLevelManage::notifyLevels(const MessageBody& body) const {
  auto levels = readEntries<ZTLevel>(body, kList,
                                     [](const XmlReader& child, std::pmr::list<ZTLevel>& entries) {
                                       entries.push_back(readLevel(child));
                                     });
  notify(listCallback_, levels ? &levels->records : nullptr);
}

}  // namespace korvu
