#include "managers/ZTCascadeInfoManage.h"

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr char kCascade[] = "CascadeServer";
constexpr char kUpper[] = "UpperServer";
constexpr char kItem[] = "Server";
// There is one of each, and it always has this id.
constexpr int kOnlyId = 1;

std::string serverToXml(const ZTCascadeInfo& server) {
  XmlWriter element(kItem);
  element.write("id", server.id).write("upperId", server.upperId);
  if (!server.name.empty()) element.writeText("name", server.name);
  element.write("status", static_cast<std::uint16_t>(server.status));
  if (!server.ip.empty()) element.writeText("ip", server.ip);
  element.write("port", static_cast<std::uint16_t>(server.port));
  return element.print();
}

}  // namespace

ZTCascadeInfoManage::ZTCascadeInfoManage()
    : ZTBaseMgr({RequestType::kCascadeServerGet, RequestType::kUpperServerSet}) {}

void ZTCascadeInfoManage::setCallbacks(ServerCallback cascade, ServerCallback upper) {
  cascadeCallback_.set(cascade);
  upperCallback_.set(upper);
}

std::string ZTCascadeInfoManage::buildGetCascadeServerRequest(int cseq) {
  return ZTCommandRequest::buildGetDataId(kCascade, kOnlyId, cseq);
}

std::string ZTCascadeInfoManage::buildSetCascadeServerRequest(const ZTCascadeInfo& server,
                                                              int cseq) {
  return ZTCommandRequest::buildSetDataIdBody(kCascade, kOnlyId, serverToXml(server), cseq);
}

std::string ZTCascadeInfoManage::buildGetUpperServerRequest(int cseq) {
  return ZTCommandRequest::buildGetDataId(kUpper, kOnlyId, cseq);
}

std::string ZTCascadeInfoManage::buildSetUpperServerRequest(const ZTCascadeInfo& server, int cseq) {
  return ZTCommandRequest::buildSetDataIdBody(kUpper, kOnlyId, serverToXml(server), cseq);
}

void ZTCascadeInfoManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (!ownsRequestType(requestType)) return;
  report(requestType < RequestType::kUpperServerGet ? cascadeCallback_ : upperCallback_, body);
}

void ZTCascadeInfoManage::onServerSetData(std::string_view data, const MessageBody& body) {
  if (data == kCascade) report(cascadeCallback_, body);
  if (data == kUpper) report(upperCallback_, body);
}

void ZTCascadeInfoManage::report(const Callback<ServerCallback>& callback,
                                 const MessageBody& body) const {
  const XmlReader element = body.find(kItem);
  if (!element) return;
  ArrayStore store;
  ZTCascadeInfo server{.name = std::pmr::string(store.allocator()),
                       .ip = std::pmr::string(store.allocator())};
  const bool read = readInBudget(body, store, [&] {
    element.read("id", server.id);
    element.read("upperId", server.upperId);
    element.read("status", server.status);
    element.readInt64("last", server.last);
    element.read("name", server.name);
    element.read("ip", server.ip);
    element.read("port", server.port);
  });
  if (read) notify(callback, &server);
}

}  // namespace korvu
