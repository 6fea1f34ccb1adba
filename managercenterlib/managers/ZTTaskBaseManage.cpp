#include "managers/ZTTaskBaseManage.h"

#include <algorithm>
#include <tuple>

#include "core/protocol/ZTCommandRequest.h"
#include "managers/TaskXml.h"

namespace korvu {
namespace {

// Only the answers to play tasks and client tasks reach a callback.
std::optional<TaskEvent> eventOfAnswer(RequestType requestType) {
  using enum RequestType;
  if (requestType == kPlayTaskList || requestType == kClientTaskList) return TaskEvent::kList;
  if (requestType == kPlayTaskGet) return TaskEvent::kGet;
  if (requestType == kPlayTaskAdd) return TaskEvent::kAdd;
  if (requestType == kPlayTaskStart || requestType == kClientTaskStart) return TaskEvent::kRun;
  if (requestType == kPlayTaskStop || requestType == kClientTaskStop) return TaskEvent::kEnd;
  if (requestType == kPlayTaskUpdate || requestType == kClientTaskUpdate) return TaskEvent::kUpdate;
  return std::nullopt;
}

std::string buildTransportRequest(const MZRTask& task, std::string_view data, int cseq) {
  ZTCommandRequest request;
  return request.startSet().appendCSeq(cseq).appendMission(task.id).appendData(data).finish();
}

auto comparedSettings(const MZRTask& t) {
  return std::tuple(t.id, fieldText(t.name), t.en, t.exe, t.mode, t.dur, t.power, t.user, t.pn,
                    t.lv, t.rule, t.bdate, t.edate, t.week, t.src_type, t.em, t.ev, t.emm, t.emv,
                    t.elm, t.elv, t.fsrc);
}

template <class Entry, class Key>
bool containsAll(std::span<const Entry> have, std::span<const Entry> wanted, Key key) {
  return std::all_of(wanted.begin(), wanted.end(), [&](const Entry& one) {
    return std::any_of(have.begin(), have.end(),
                       [&](const Entry& other) { return key(one) == key(other); });
  });
}

}  // namespace

ZTTaskBaseManage::ZTTaskBaseManage(const TaskFamily& family, RequestRange ownedTypes)
    : ZTBaseMgr(ownedTypes, family.itemDataName), family_(family) {}

void ZTTaskBaseManage::setCallbacks(KorvuTaskListCallback list, KorvuDeletedCallback deleted,
                                    KorvuFlagCallback started, KorvuFlagCallback stopped,
                                    KorvuTaskCallback updated, KorvuTaskCallback added,
                                    KorvuTaskCallback got, KorvuTaskListCallback secondList) {
  listCallback_.setUnlessNull(list);
  deletedCallback_.setUnlessNull(deleted);
  startedCallback_.setUnlessNull(started);
  stoppedCallback_.setUnlessNull(stopped);
  updatedCallback_.setUnlessNull(updated);
  addedCallback_.setUnlessNull(added);
  gotCallback_.setUnlessNull(got);
  secondListCallback_.setUnlessNull(secondList);
}

// ---- Requests ----

std::string ZTTaskBaseManage::buildListRequest(int cseq) const {
  return ZTCommandRequest::buildGetData(family_.listDataName, cseq);
}

std::string ZTTaskBaseManage::buildGetRequest(int id, int cseq) const {
  return ZTCommandRequest::buildGetDataId(family_.itemDataName, id, cseq);
}

void ZTTaskBaseManage::prepareForSending(MZRTask& task) const {
  task.type = taskType(task);
  if (task.pn == 0) task.pn = 1;
}

std::string ZTTaskBaseManage::buildAddRequest(MZRTask& task, int cseq) const {
  if (hasMissingArray(task)) return {};
  prepareForSending(task);
  task.exe = 0;
  MZRTask unnumbered = task;
  unnumbered.id = 0;
  return ZTCommandRequest::buildAddDataBody(family_.itemDataName, taskToXml(unnumbered), cseq);
}

std::string ZTTaskBaseManage::buildUpdateRequest(MZRTask& task, int cseq) const {
  if (hasMissingArray(task)) return {};
  prepareForSending(task);
  return ZTCommandRequest::buildSetDataBody(family_.itemDataName, taskToXml(task), cseq);
}

std::string ZTTaskBaseManage::buildSetTerminalsRequest(const MZRTask& task, int cseq) const {
  return ZTCommandRequest::buildSetDataBody(family_.terminalDataName, taskToXml(task), cseq);
}

std::string ZTTaskBaseManage::buildDeleteRequest(int id, int cseq) const {
  return ZTCommandRequest::buildDeleteDataId(family_.itemDataName, id, cseq);
}

std::string ZTTaskBaseManage::buildRunRequest(const MZRTask& task, int cseq) const {
  ZTCommandRequest request;
  request.startRun().appendCSeq(cseq).appendData(family_.itemDataName);
  return request.appendMission(task.id).finish();
}

std::string ZTTaskBaseManage::buildEndRequest(const MZRTask& task, int cseq) const {
  ZTCommandRequest request;
  request.startEnd().appendCSeq(cseq).appendData(family_.itemDataName);
  return request.appendMission(task.id).finish();
}

std::string ZTTaskBaseManage::buildPauseRequest(const MZRTask& task, int cseq) {
  return buildTransportRequest(task, "Pause", cseq);
}

std::string ZTTaskBaseManage::buildPlayRequest(const MZRTask& task, int cseq) {
  return buildTransportRequest(task, "Play", cseq);
}

// ---- Bodies ----

std::string ZTTaskBaseManage::taskToXml(const MZRTask& task) const {
  return writeTaskElement(family_.itemElementName, task).print();
}

OwnedList<MZRTask> ZTTaskBaseManage::parseTaskList(const MessageBody& body) const {
  auto list = readList(body, family_.listElementName, readTaskElement);
  if (!list && family_.alsoReads)
    list = readList(body, family_.alsoReads->listElementName, readTaskElement);
  return std::move(list).value_or(OwnedList<MZRTask>());
}

// The task is the last top-level element, whatever its name, of a body that has one of the
// family's. Only that one is made.
ParsedRecord<MZRTask> ZTTaskBaseManage::parseTask(const MessageBody& body) const {
  const bool named = body.has(family_.itemElementName) ||
                     (family_.alsoReads && body.has(family_.alsoReads->itemElementName));
  return readRecord(body, named ? body.last() : XmlReader(), readTaskElement);
}

// No MessageKind names the touch power family's own elements, hence the second test.
bool ZTTaskBaseManage::isTaskMessage(const MessageBody& body) const {
  return body.kind() == family_.kinds.item || body.firstName() == family_.itemElementName;
}

bool ZTTaskBaseManage::isTaskListMessage(const MessageBody& body) const {
  return body.kind() == family_.kinds.list || body.firstName() == family_.listElementName;
}

bool ZTTaskBaseManage::isTaskDeleteMessage(const MessageBody& body) const {
  return body.kind() == family_.kinds.deletion;
}

// ---- Answers and pushes ----

void ZTTaskBaseManage::onResponse(RequestType requestType, const MessageBody& body) {
  if (!ownsRequestType(requestType)) return;
  OwnedList<MZRTask> list = parseTaskList(body);
  ParsedRecord<MZRTask> task;
  if (list.records.empty() && !isTaskListMessage(body) && isTaskMessage(body))
    task = parseTask(body);
  currentTask_.reset();
  if (task) currentTask_ = withoutArrays(task->record);

  if (const auto event = eventOfAnswer(requestType)) {
    const std::span one = task ? std::span(&task->record, 1) : std::span<MZRTask>();
    notifyTaskEvent(*event, true, event == TaskEvent::kList ? std::span(list.records) : one);
  }
}

void ZTTaskBaseManage::onServerSetData(std::string_view data, const MessageBody& body) {
  if (data != family_.itemDataName) return;
  // A push that names the family reaches the host whatever its body holds: with null when the
  // body holds no task, or cannot be read at all.
  auto task = parseTask(body);
  notify(updatedCallback_, task ? &task->record : nullptr);
}

bool ZTTaskBaseManage::onTaskEvent(RequestType requestType, bool ok,
                                   std::span<MZRTask> tasks) const {
  const TaskRequests& codes = requests();
  const std::pair<RequestType, TaskEvent> events[] = {
      {codes.list, TaskEvent::kList},     {codes.get, TaskEvent::kGet},
      {codes.add, TaskEvent::kAdd},       {codes.run, TaskEvent::kRun},
      {codes.end, TaskEvent::kEnd},       {codes.update, TaskEvent::kUpdate},
      {codes.remove, TaskEvent::kDelete},
  };
  for (const auto& [code, event] : events) {
    if (code == requestType) return notifyTaskEvent(event, ok, tasks);
  }
  return false;
}

bool ZTTaskBaseManage::notifyTaskEvent(TaskEvent event, bool ok, std::span<MZRTask> tasks) const {
  if (!ok) return false;
  MZRTask* const first = tasks.empty() ? nullptr : tasks.data();
  if (event == TaskEvent::kList) notify(listCallback_, first, static_cast<unsigned>(tasks.size()));
  if (event == TaskEvent::kGet && first) notify(gotCallback_, first);
  if (event == TaskEvent::kAdd) notify(addedCallback_, first);
  if (event == TaskEvent::kRun) notify(startedCallback_, true);
  if (event == TaskEvent::kEnd) notify(stoppedCallback_, true);
  if (event == TaskEvent::kUpdate && first) notify(updatedCallback_, first);
  return true;
}

// ---- The cache and the reference task ----

OwnedList<MZRTask> ZTTaskBaseManage::copyCacheToArray() const {
  OwnedList<MZRTask> list;
  for (const OwnedTask& task : taskCache_)
    list.records.push_back(copyTask(task.record, list.arrays));
  return list;
}

int ZTTaskBaseManage::updateCacheFromXml(const MessageBody& body) {
  body.forEachElement(family_.itemElementName, [&](const XmlReader& element) {
    int id = 0;
    if (!element.read("id", id)) return true;
    const auto cached = std::find_if(taskCache_.begin(), taskCache_.end(),
                                     [&](const OwnedTask& task) { return task.record.id == id; });
    if (cached == taskCache_.end()) return true;
    element.read("exe", cached->record.exe);
    element.read("btime", cached->record.btime);
    taskCache_.splice(taskCache_.end(), taskCache_, cached);
    return true;
  });
  return body.has(family_.itemElementName) ? 0 : -1;
}

int ZTTaskBaseManage::isSameTask(const MZRTask& task) {
  MZRTask& reference = referenceTask_.record;
  if (reference.id == 0) reference.id = task.id;
  const bool same =
      comparedSettings(reference) == comparedSettings(task) &&
      containsAll(entriesOf(task.terminalIds, task.terminalCount),
                  entriesOf(reference.terminalIds, reference.terminalCount),
                  [](std::int32_t id) { return id; }) &&
      containsAll(entriesOf(task.files, task.fileCount),
                  entriesOf(reference.files, reference.fileCount),
                  [](const MZRFile& file) { return fieldText(file.path); }) &&
      containsAll(entriesOf(task.execs, task.execCount),
                  entriesOf(reference.execs, reference.execCount),
                  [](const MZRExecTime& time) { return std::pair(time.i, fieldText(time.n)); });
  return same ? 0 : -1;
}

}  // namespace korvu
