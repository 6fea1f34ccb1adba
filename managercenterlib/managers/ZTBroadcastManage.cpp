#include "managers/ZTBroadcastManage.h"

#include <utility>

#include "core/protocol/XmlWriter.h"
#include "managers/RecordReading.h"
#include "managers/TaskXml.h"

namespace korvu {
namespace {

constexpr char kList[] = "BroadcastList";
// Requests send this as their Type, but the server pushes deletions in capitals.
constexpr char kItem[] = "Broadcast";
constexpr char kPushedType[] = "BROADCAST";

}  // namespace

ZTBroadcastManage::ZTBroadcastManage()
    : ZTBaseMgr({RequestType::kBroadcastList, RequestType::kBroadcastDelete}, kPushedType) {}

void ZTBroadcastManage::setCallbacks(ListCallback list, ItemCallback item,
                                     KorvuDeletedCallback deleted, ItemCallback pushed) {
  listCallback_.setUnlessNull(list);
  itemCallback_.setUnlessNull(item);
  deletedCallback_.setUnlessNull(deleted);
  pushedCallback_.setUnlessNull(pushed);
}

std::string ZTBroadcastManage::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string ZTBroadcastManage::buildGetRequest(int id, int cseq) {
  return buildGetDataId(id, kItem, cseq);
}

std::string ZTBroadcastManage::buildUpdateRequest(const ZTBroadcast& broadcast, int cseq) {
  return buildSetDataIdBody(broadcast.id, kItem, broadcastToXml(broadcast, Settings::kOmitted),
                            cseq);
}

std::string ZTBroadcastManage::buildDeleteRequest(int id, int cseq) {
  return buildDeleteTypeId(id, kItem, cseq);
}

void ZTBroadcastManage::readBroadcastElement(const XmlReader& element, ZTBroadcast& broadcast) {
  element.read("id", broadcast.id);
  element.read("code", broadcast.code);
  element.read("name", broadcast.name);
  element.read("level", broadcast.level);
  element.read("ip", broadcast.ip);
  element.read("status", broadcast.status);
  element.read("mdir", broadcast.mdir);
  element.read("esrc", broadcast.esrc);
  element.read("em", broadcast.em);
  element.read("ev", broadcast.ev);
  element.read("emm", broadcast.emm);
  element.read("emv", broadcast.emv);
  element.read("elm", broadcast.elm);
  element.read("elv", broadcast.elv);
  const XmlElements regions = element.child("Region").children();
  broadcast.regions.reserve(regions.size());
  for (const XmlReader child : regions) {
    ZTMicMapRegion entry = korvuNewMicMapRegion();
    child.read("key", entry.key);
    child.read("id", entry.region.id);
    if (entry.region.id != 0) broadcast.regions.push_back(entry);
  }
  const XmlElements externals = element.child("External").children();
  broadcast.externals.reserve(externals.size());
  for (const XmlReader child : externals) {
    std::int32_t id = 0;
    if (child.read("id", id)) broadcast.externals.push_back(id);
  }
  const XmlElements files = element.child("File").children();
  broadcast.files.reserve(files.size());
  for (const XmlReader child : files) {
    MZRFile& file = broadcast.files.emplace_back(korvuNewFile());
    child.read("i", file.i);
    child.read("n", std::span(file.path, kFileTextSize));
  }
}

std::optional<ZTBroadcasts> ZTBroadcastManage::parseBroadcastList(const MessageBody& body) {
  auto list = readEntries<ZTBroadcast>(
      body, kList, [](const XmlReader& child, std::pmr::list<ZTBroadcast>& entries) {
        readBroadcastElement(child, entries.emplace_back());
      });
  if (list) {
    list->records.sort([](const ZTBroadcast& a, const ZTBroadcast& b) { return a.id > b.id; });
  }
  return list;
}

// The first child alone is read; the scan has judged the others, which are not parsed.
std::optional<ZTBroadcasts> ZTBroadcastManage::parseBroadcast(const MessageBody& body) {
  auto first = readEntries<ZTBroadcast>(
      body, kList,
      [](const XmlReader& child, std::pmr::list<ZTBroadcast>& entries) {
        readBroadcastElement(child, entries.emplace_back());
      },
      1);
  if (first && first->records.empty()) return std::nullopt;
  return first;
}

std::string ZTBroadcastManage::broadcastToXml(const ZTBroadcast& broadcast, Settings settings) {
  XmlWriter element(kItem);
  element.write("id", broadcast.id).writeText("code", broadcast.code);
  element.writeText("name", broadcast.name).write("status", broadcast.status);
  element.write("level", broadcast.level).writeText("ip", broadcast.ip);
  if (settings == Settings::kIncluded) {
    element.write("esrc", broadcast.esrc).write("em", broadcast.em).write("ev", broadcast.ev);
    element.write("emm", broadcast.emm).write("emv", broadcast.emv);
    element.write("elm", broadcast.elm).write("elv", broadcast.elv);
  }
  element.writeText("mdir", broadcast.mdir);
  XmlWriter regions = element.addChild("Region");
  for (const auto& [key, region] : broadcast.regions)
    regions.addChild("r").write("key", key).write("id", region.id);
  element.addChild("External").addIds("r", "id", broadcast.externals);
  XmlWriter files = element.addChild("File");
  for (const MZRFile& file : broadcast.files)
    files.addChild("f").write("i", file.i).write("n", file.path);
  return element.print();
}

void ZTBroadcastManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kBroadcastList) {
    auto list = parseBroadcastList(body);
    notify(listCallback_, list ? &list->records : nullptr);
  } else if (requestType == RequestType::kBroadcastGet ||
             requestType == RequestType::kBroadcastUpdate) {
    if (auto broadcast = parseBroadcast(body)) notify(itemCallback_, &broadcast->records.front());
  }
}

void ZTBroadcastManage::onServerSet(const MessageBody& body) {
  if (body.kind() != MessageKind::BroadcastList) return;
  if (auto broadcast = parseBroadcast(body)) notify(pushedCallback_, &broadcast->records.front());
}

}  // namespace korvu
