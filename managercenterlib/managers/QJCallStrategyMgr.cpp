#include "managers/QJCallStrategyMgr.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

// The server spells it this way. Also the Data of every request and the Type of a pushed deletion.
constexpr char kList[] = "CallStrategys";
constexpr char kItem[] = "CallStrategy";

XmlWriter writeStrategy(XmlWriter element, const QJCallStrategy& strategy) {
  if (strategy.id != kNoIdYet) element.write("id", strategy.id);
  element.write("name", strategy.name).write("user_id", strategy.user_id);
  element.addIds("t", "id", entriesOf(strategy.terminalIds, strategy.count));
  return element;
}

}  // namespace

QJCallStrategyMgr::QJCallStrategyMgr()
    : RecordMgr({RequestType::kCallStrategyList, RequestType::kCallStrategyDelete}, kList) {}

std::string QJCallStrategyMgr::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string QJCallStrategyMgr::buildAddRequest(const QJCallStrategy& strategy, int cseq) {
  return ZTCommandRequest::buildAddDataBody(kList, callStrategyToXml(strategy), cseq);
}

std::string QJCallStrategyMgr::buildUpdateRequest(const QJCallStrategy& strategy, int cseq) {
  return buildSetDataIdBody(strategy.id, kList, callStrategyToXml(strategy), cseq);
}

std::string QJCallStrategyMgr::buildDeleteRequest(int id, int cseq) {
  return ZTCommandRequest::buildDeleteDataId(kList, id, cseq);
}

std::string QJCallStrategyMgr::buildSetListRequest(std::span<const QJCallStrategy> strategies,
                                                   int cseq) {
  XmlWriter list(kList);
  for (const QJCallStrategy& strategy : strategies) writeStrategy(list.addChild(kItem), strategy);
  return ZTCommandRequest::buildSetDataBody(kList, list.print(), cseq);
}

QJCallStrategy QJCallStrategyMgr::parseCallStrategy(const XmlReader& element, ArrayStore& arrays) {
  QJCallStrategy strategy = korvuNewCallStrategy();
  element.read("id", strategy.id);
  element.read("name", strategy.name);
  element.read("user_id", strategy.user_id);
  attachNumbers(element.children("t"), "id", arrays, strategy.terminalIds, strategy.count);
  return strategy;
}

ParsedList<QJCallStrategy> QJCallStrategyMgr::parseCallStrategyList(const MessageBody& body) {
  return readList(body, kList, parseCallStrategy);
}

std::string QJCallStrategyMgr::callStrategyToXml(const QJCallStrategy& strategy) {
  return writeStrategy(XmlWriter(kItem), strategy).print();
}

OwnedList<QJCallStrategy> QJCallStrategyMgr::copyToArray(
    std::span<const QJCallStrategy> strategies) {
  OwnedList<QJCallStrategy> list;
  list.records.assign(strategies.begin(), strategies.end());
  for (QJCallStrategy& copy : list.records) list.arrays.duplicate(copy.terminalIds, copy.count);
  return list;
}

void QJCallStrategyMgr::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kCallStrategyList) {
    notifyList(parseCallStrategyList(body), EmptyList::kNull);
  } else if (requestType == RequestType::kCallStrategyAdd) {
    const auto strategy = readRecord(body, body.find(kItem), parseCallStrategy);
    currentId_ = strategy ? strategy->record.id : 0;
  } else if (requestType == RequestType::kCallStrategyUpdate) {
    notifyItem(readRecord(body, body.find(kItem), parseCallStrategy));
  }
}

// No MessageKind names a strategy.
void QJCallStrategyMgr::onServerSet(const MessageBody& body) {
  if (body.firstName() == kItem) notifyItem(readRecord(body, body.find(), parseCallStrategy));
}

}  // namespace korvu
