#include "managers/ZTLogManage.h"

#include "core/protocol/ZTCommandRequest.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr char kList[] = "ServiceLogList";

}  // namespace

std::string ZTLogManage::buildServiceLogRequest(int cseq) {
  return ZTCommandRequest::buildGetData("GetServiceLogData", cseq);
}

int ZTLogManage::readReceivedText(std::string_view text) {
  if (text.find(kList) == std::string_view::npos) return -1;
  // Any declaration will do here, so the elements are taken from behind it.
  const std::size_t end = text.find("?>", text.find("<?xml"));
  readLines(MessageBody(end == std::string_view::npos ? text : text.substr(end + 2)));
  return 0;
}

void ZTLogManage::appendLinesTo(ZTServiceLogData& list) const {
  list.insert(list.end(), lines_.begin(), lines_.end());
}

void ZTLogManage::notifyServiceLog() const {
  ZTServiceLogData copy;
  appendLinesTo(copy);
  notify(callback_, &copy);
}

void ZTLogManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType != RequestType::kServiceLog) return;
  readLines(body);
  notifyServiceLog();
}

// The lines are kept, and copied for the host, so each counts twice against the body's budget.
void ZTLogManage::readLines(const MessageBody& body) {
  lines_ = {};
  ByteBudget budget;
  budget.limitTo(body.recordBudget() / 2);
  // The lines are the first child of that name and whatever follows it.
  bool started = false;
  const bool read = body.forEachChild(kList, [&](const XmlReader& element, std::size_t total) {
    if (lines_.capacity() == 0 && !makeRoom(lines_, total, budget)) return false;
    started = started || element.name() == std::string_view("logline");
    ZTServiceLogDataField line;
    if (!started || !element.read("time", line.time)) return true;
    element.read("task_name", line.task_name);
    element.read("task_type", line.task_type);
    element.read("event", line.event);
    element.read("user", line.user);
    element.read("result", line.result);
    for (const std::string* text :
         {&line.task_name, &line.task_type, &line.event, &line.user, &line.result}) {
      if (!budget.spend(heapOf(*text))) return false;
    }
    lines_.push_back(std::move(line));
    return true;
  });
  if (budget.isOverspent()) reportOverBudget(body.recordBudget());
  if (!read) lines_ = {};
}

}  // namespace korvu
