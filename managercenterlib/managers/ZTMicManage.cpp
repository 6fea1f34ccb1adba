#include "managers/ZTMicManage.h"

#include <algorithm>
#include <cstddef>

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "MicList";
// Requests send this as their Type, but the server pushes deletions in capitals.
constexpr char kItem[] = "Mic";
constexpr char kPushedType[] = "MIC";
constexpr char kRegion[] = "Region";
// The server spells it this way.
constexpr char kBroadcastElement[] = "Braodcast";

// Room for the ids is charged before they are made: at most one for each comma, and one more.
// On a stop, the ids end where they stand: the split sees it by the bytes passed, however few ids
// they make.
std::pmr::vector<std::int32_t> splitTerminalIds(const XmlReader& element, std::string_view text,
                                                ArrayStore& arrays) {
  std::pmr::vector<std::int32_t> ids =
      arrays.room<std::int32_t>(countOf(text, ',', element.stop()) + 1);
  if (arrays.isOverspent()) return ids;
  forEachListedNumber(text, ',', element.stop(),
                      [&](std::int32_t id) { ids.push_back(static_cast<std::uint16_t>(id)); });
  return ids;
}

std::optional<ZTMicMapRegion> readRegion(const XmlReader& element) {
  ZTMicMapRegion entry = korvuNewMicMapRegion();
  if (!element.read("key", entry.key) || !element.read("name", entry.region.name))
    return std::nullopt;
  element.read("id", entry.region.id);
  return entry;
}

// A list without children gives a blank microphone.
ZTMic readFirstMic(const XmlReader& first, ArrayStore& arrays) {
  return first ? ZTMicManage::parseMicElement(first, arrays) : korvuNewMic();
}

}  // namespace

ZTMicManage::ZTMicManage()
    : RecordMgr({RequestType::kMicList, RequestType::kMicCall}, kPushedType) {}

void ZTMicManage::setCallbacks(ListCallback list, ItemCallback byId, KorvuDeletedCallback deleted,
                               ItemCallback pushed) {
  byIdCallback_.setUnlessNull(byId);
  RecordMgr::setCallbacks(list, deleted, pushed);
}

void ZTMicManage::clearCallbacks() {
  listCallback_.set(nullptr);
  byIdCallback_.set(nullptr);
  deletedCallback_.set(nullptr);
  itemCallback_.set(nullptr);
}

std::string ZTMicManage::buildListRequest(int cseq) {
  lastRequestType_ = RequestType::kMicList;
  return buildGetData(kList, cseq);
}

std::string ZTMicManage::buildGetRequest(int id, int cseq) {
  lastRequestType_ = RequestType::kMicGet;
  return buildGetDataId(id, kItem, cseq);
}

std::string ZTMicManage::buildUpdateRequest(const ZTMic& mic, int cseq) {
  lastRequestType_ = RequestType::kMicUpdate;
  return buildSetDataIdBody(mic.head.id, kItem, micToXml(mic), cseq);
}

std::string ZTMicManage::buildRenameRequest(int id, std::string_view name, int cseq) {
  return buildSetTypeIdName(id, kItem, name, cseq);
}

std::string ZTMicManage::buildAlarmRequest(const ZTMicAlarm& alarm, int cseq) {
  XmlWriter element("Alarm");
  element.writeText("mic_id", joinIdList(alarm.micIds, alarm.micCount));
  element.writeText("term_id", joinIdList(alarm.termIds, alarm.termCount));
  element.write("IsAlarm", alarm.IsAlarm != 0);
  // The host decides how long the record is, so the text is not bounded by the declared array.
  element.writeText("msg", reinterpret_cast<const char*>(&alarm) + offsetof(ZTMicAlarm, msg));
  return ZTCommandRequest::buildSetCommand("Alarm", element.print(), cseq);
}

std::string ZTMicManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kItem, cseq);
}

std::string ZTMicManage::buildBroadcastRequest(int micId, const unsigned* termIds, int count,
                                               int cseq) {
  if (!termIds) return {};
  XmlWriter element(kBroadcastElement);
  element.writeText("term_id", joinIdList(termIds, count));
  return buildSetDataIdBody(micId, "MicBroadcast", element.print(), cseq);
}

std::string ZTMicManage::buildCallRequest(int micId, int calledId, int cseq) {
  return buildSetDataIdBody(micId, "MicCall",
                            XmlWriter("Call").write("called_id", calledId).print(), cseq);
}

ZTMic ZTMicManage::parseMicElement(const XmlReader& element, ArrayStore& arrays) {
  ZTMic mic = korvuNewMic();
  readDeviceHead(element, mic.head);
  element.read("code", mic.code);
  element.read("level", mic.level);
  element.read("Volumn", mic.Volumn);
  element.readFlag("isVol", mic.isVol);
  element.read("strategy_id", mic.strategy_id);
  if (const char* term = element.attribute("term"))
    arrays.attach(splitTerminalIds(element, term, arrays), mic.termIds, mic.termCount);
  const XmlReader firstRegion = element.child(kRegion);
  mic.hasRegions = firstRegion ? 1 : 0;
  readDeviceRegions(mic, firstRegion.andFollowing(), korvuNewMicMapRegion(), readRegion, arrays);
  return mic;
}

ParsedList<ZTMic> ZTMicManage::parseMicList(const MessageBody& body) {
  return readList(body, kList, parseMicElement);
}

std::string ZTMicManage::micToXml(const ZTMic& mic) {
  XmlWriter element(kItem);
  element.write("id", mic.head.id).write("code", mic.code).write("name", mic.head.name);
  element.write("status", mic.head.status).write("level", mic.level).write("ip", mic.head.ip);
  element.write("Volumn", mic.Volumn).write("isVol", mic.isVol != 0);
  element.writeText("term", joinIdList(mic.termIds, mic.termCount));
  element.write("strategy_id", mic.strategy_id);
  for (const auto& [key, region] : deviceRegions(mic)) {
    element.addChild(kRegion).write("key", key).write("id", region.id).write("name", region.name);
  }
  return element.print();
}

void ZTMicManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kMicList) {
    notifyList(parseMicList(body), EmptyList::kArray);
  } else if (requestType == RequestType::kMicGet) {
    if (auto mic = readFirst(body, kList, readFirstMic, WhenEmpty::kBlank))
      notify(byIdCallback_, &mic->record);
  }
}

void ZTMicManage::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::MicList) notifyEach(parseMicList(body));
}

}  // namespace korvu
