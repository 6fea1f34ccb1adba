#include "managers/ZTSchemeManage.h"

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"

namespace korvu {
namespace {

constexpr int kOperationsPerKind = 4;

// By SchemeType. `item` is the Data of the other requests, the name of a written element, and the
// Type of a pushed deletion.
constexpr struct {
  const char* listData;
  const char* item;
} kNames[] = {
    {"SchemeListData", "SchemeData"},
    {"AmpSchemeListData", "AmpSchemeData"},
    {"PowerSchemeListData", "PowerSchemeData"},
};

bool isKind(int kind) { return kind >= kScheme && kind <= kPowerScheme; }

ZTScheme readScheme(const XmlReader& element) {
  ZTScheme scheme = korvuNewScheme();
  element.read("Id", scheme.Id);
  element.read("SchemeName", scheme.SchemeName);
  element.read("Status", scheme.Status);
  element.read("SchemeRemark", scheme.SchemeRemark);
  element.read("level", scheme.level);
  element.read("type", scheme.type);
  return scheme;
}

ParsedRecord<ZTScheme> parseScheme(const MessageBody& body) {
  using enum MessageKind;
  const MessageKind kind = body.kind();
  if (kind != Scheme && kind != AmpScheme && kind != PowerScheme) return std::nullopt;
  return readRecord(body, body.find(), readScheme);
}

}  // namespace

ZTSchemeManage::ZTSchemeManage()
    : RecordMgr({RequestType::kSchemeList, RequestType::kPowerSchemeDelete}) {}

void ZTSchemeManage::setCallbacks(ListCallback list, KorvuEventCallback spare, ItemCallback scheme,
                                  KorvuDeletedCallback deleted) {
  spareSchemeCallback_.setUnlessNull(spare);
  RecordMgr::setCallbacks(list, deleted, scheme);
}

RequestType ZTSchemeManage::requestTypeFor(RequestType operation, int kind) {
  return isKind(kind) ? operation + kind * kOperationsPerKind : operation;
}

std::string ZTSchemeManage::buildListRequest(int kind, int cseq) {
  return isKind(kind) ? ZTCommandRequest::buildGetData(kNames[kind].listData, cseq) : "";
}

std::string ZTSchemeManage::buildAddRequest(ZTScheme& scheme, int kind, int cseq) {
  if (!isKind(kind)) return {};
  scheme.type = kind;
  scheme.spareA = 0;
  scheme.Status = 1;
  ZTCommandRequest request;
  request.startAdd().appendData(kNames[kind].item).appendCSeq(cseq);
  return request.finishWithBody(writeSchemeElement(scheme, kind));
}

std::string ZTSchemeManage::buildUpdateRequest(const ZTScheme& scheme, int kind, int cseq) {
  if (!isKind(kind)) return {};
  return ZTCommandRequest::buildSetDataBody(kNames[kind].item, writeSchemeElement(scheme, kind),
                                            cseq);
}

std::string ZTSchemeManage::buildDeleteRequest(int id, int kind, int cseq) {
  return isKind(kind) ? ZTCommandRequest::buildDeleteDataId(kNames[kind].item, id, cseq) : "";
}

std::string ZTSchemeManage::buildToggleStatusRequest(ZTScheme& scheme, int kind, int cseq) {
  if (!isKind(kind)) return {};
  scheme.Status = scheme.Status == 0 ? 1 : 0;
  return buildUpdateRequest(scheme, kind, cseq);
}

std::string ZTSchemeManage::writeSchemeElement(const ZTScheme& scheme, int kind) {
  if (!isKind(kind)) return {};
  XmlWriter element(kNames[kind].item);
  element.write("Id", scheme.Id).write("SchemeName", scheme.SchemeName);
  element.write("Status", scheme.Status).write("SchemeRemark", scheme.SchemeRemark);
  element.write("level", scheme.level).write("type", scheme.type);
  return element.print();
}

void ZTSchemeManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (findRequestType(requestType) != 0) return;
  // The body decides whether it is a list, whatever was asked for.
  // A list that cannot be read whole calls nothing, as a body that cannot be read at all.
  if (body.kind() == MessageKind::SchemeList) {
    if (auto list = readList(body, "SchemeList", readScheme))
      notifyList(std::move(list), EmptyList::kArray);
  }

  auto scheme = parseScheme(body);
  currentId_ = scheme ? scheme->record.Id : 0;
  if (requestType == RequestType::kSchemeAdd || requestType == RequestType::kSchemeUpdate)
    notifyKept(std::move(scheme), kept_);
}

void ZTSchemeManage::onDeleteAccepted(int id, int kind) const {
  if (kind == kScheme) notify(deletedCallback_, id);
}

void ZTSchemeManage::onServerSet(const MessageBody& body) { notifyKept(parseScheme(body), kept_); }

void ZTSchemeManage::onServerDelete(std::string_view type, int id) {
  for (const auto& names : kNames) {
    if (type == names.item) notify(deletedCallback_, id);
  }
}

}  // namespace korvu
