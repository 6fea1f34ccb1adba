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
  list.insert(list.end(), lines_.records.begin(), lines_.records.end());
}

// The host's copy takes as much as the lines, which the budget has left room for.
void ZTLogManage::notifyServiceLog() const {
  ArrayStore memory;
  ZTServiceLogData copy(memory.allocator());
  appendLinesTo(copy);
  notify(callback_, &copy);
}

void ZTLogManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (requestType != RequestType::kServiceLog) return;
  readLines(body);
  notifyServiceLog();
}

// The lines are kept, and copied for the host, so they may take half of the body's budget.
void ZTLogManage::readLines(const MessageBody& body) {
  lines_ = {};
  decltype(lines_) read;
  auto& lines = read.records;
  // The lines are the first child of that name and whatever follows it.
  bool started = false;
  const std::size_t budget = recordBudgetOf<ZTServiceLogDataField>(body) / 2;
  const bool delivered = readChildren(
      body, kList, read.arrays.memory(), budget, [&](const XmlReader& element, std::size_t total) {
        if (lines.empty())
          lines.reserve(
              std::min(total, read.arrays.memory().roomFor(sizeof(ZTServiceLogDataField))));
        started = started || element.name() == std::string_view("logline");
        std::int32_t time = 0;
        if (!started || !element.read("time", time)) return true;
        ZTServiceLogDataField& line = lines.emplace_back();
        line.time = time;
        element.read("task_name", line.task_name);
        element.read("task_type", line.task_type);
        element.read("event", line.event);
        element.read("user", line.user);
        element.read("result", line.result);
        return true;
      });
  if (delivered) lines_ = std::move(read);
}

}  // namespace korvu
