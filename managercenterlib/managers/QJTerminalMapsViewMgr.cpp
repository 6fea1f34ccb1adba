#include "managers/QJTerminalMapsViewMgr.h"

#include "core/protocol/XmlWriter.h"

namespace korvu {
namespace {

constexpr char kList[] = "MapsItemList";
constexpr char kItem[] = "MapsItem";

}  // namespace

QJTerminalMapsViewMgr::QJTerminalMapsViewMgr()
    : RecordMgr({RequestType::kMapsItemList, RequestType::kMapsItemAdd}) {}

std::string QJTerminalMapsViewMgr::buildListRequest(int cseq) { return buildGetData(kList, cseq); }

std::string QJTerminalMapsViewMgr::buildUpdateRequest(const QJTerminalMapsViewItem& item,
                                                      int cseq) {
  return buildSetDataIdBody(item.id, kItem, mapsItemToXml(item), cseq);
}

std::string QJTerminalMapsViewMgr::buildDeleteRequest(int id, int cseq) {
  return ZTCommandRequest::buildDeleteDataId(kItem, id, cseq);
}

std::string QJTerminalMapsViewMgr::buildAddRequest(const QJTerminalMapsViewItem& item, int cseq) {
  return ZTCommandRequest::buildAddDataBody(kItem, mapsItemToXml(item), cseq);
}

QJTerminalMapsViewItem QJTerminalMapsViewMgr::parseMapsItemElement(const XmlReader& element) {
  QJTerminalMapsViewItem item = korvuNewMapsItem();
  element.read("id", item.id);
  element.read("tid", item.tid);
  element.read("type", item.type);
  element.read("x", item.x);
  element.read("y", item.y);
  return item;
}

ParsedList<QJTerminalMapsViewItem> QJTerminalMapsViewMgr::parseMapsItemList(
    const MessageBody& body) {
  return readList(body, kList, parseMapsItemElement);
}

std::string QJTerminalMapsViewMgr::mapsItemToXml(const QJTerminalMapsViewItem& item) {
  XmlWriter element(kItem);
  element.write("id", item.id).write("tid", item.tid).write("type", item.type);
  element.write("x", item.x).write("y", item.y);
  return element.print();
}

void QJTerminalMapsViewMgr::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType == RequestType::kMapsItemList) {
    notifyList(parseMapsItemList(body), EmptyList::kArray);
  } else if (requestType == RequestType::kMapsItemAdd) {
    auto item = readRecord(body, body.find(kItem), parseMapsItemElement);
    lastAddedId_ = item ? item->record.id : 0;
    notifyItem(std::move(item));
  }
}

void QJTerminalMapsViewMgr::onServerSet(const MessageBody& body) {
  if (body.kind() == MessageKind::MapsItem)
    notifyItem(readRecord(body, body.find(kItem), parseMapsItemElement));
}

}  // namespace korvu
