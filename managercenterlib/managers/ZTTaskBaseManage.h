#pragma once

#include <list>
#include <optional>
#include <span>
#include <string>

#include "core/protocol/ZTBaseMgr.h"
#include "managers/OwnedTask.h"
#include "managers/RecordReading.h"
#include "managers/TaskFamily.h"

namespace korvu {

enum class TaskEvent { kList, kGet, kList2, kDelete, kRun, kEnd, kUpdate, kAdd };

/// The manager of one family of tasks.
class ZTTaskBaseManage : public ZTBaseMgr {
 public:
  /// A null argument keeps the callback that is set.
  void setCallbacks(KorvuTaskListCallback list, KorvuDeletedCallback deleted,
                    KorvuFlagCallback started, KorvuFlagCallback stopped, KorvuTaskCallback updated,
                    KorvuTaskCallback added, KorvuTaskCallback got,
                    KorvuTaskListCallback secondList);

  const TaskRequests& requests() const { return family_.requests; }

  std::string buildListRequest(int cseq) const;
  std::string buildGetRequest(int id, int cseq) const;
  /// Sets the `type`, `pn` and `exe` of `task` as they are sent. Its id is sent as 0 but stays.
  std::string buildAddRequest(MZRTask& task, int cseq) const;
  /// Sets the `type` and `pn` of `task` as they are sent.
  std::string buildUpdateRequest(MZRTask& task, int cseq) const;
  std::string buildSetTerminalsRequest(const MZRTask& task, int cseq) const;
  std::string buildDeleteRequest(int id, int cseq) const;
  std::string buildRunRequest(const MZRTask& task, int cseq) const;
  std::string buildEndRequest(const MZRTask& task, int cseq) const;
  static std::string buildPauseRequest(const MZRTask& task, int cseq);
  static std::string buildPlayRequest(const MZRTask& task, int cseq);

  std::string taskToXml(const MZRTask& task) const;
  OwnedList<MZRTask> parseTaskList(const MessageBody& body) const;
  /// Of several top-level elements, the last counts.
  ParsedRecord<MZRTask> parseTask(const MessageBody& body) const;
  static void freeTaskArray(OwnedList<MZRTask>& tasks) { tasks = {}; }

  bool isTaskMessage(const MessageBody& body) const;
  bool isTaskListMessage(const MessageBody& body) const;
  bool isTaskDeleteMessage(const MessageBody& body) const;
  bool ownsRequestType(RequestType requestType) const { return findRequestType(requestType) == 0; }

  // The rest is for the run thread.

  /// The task in the latest answer, without its arrays; nothing if that had none.
  const std::optional<MZRTask>& currentTask() const { return currentTask_; }

  /// False for a type that is no event of this family, and for a failure, which calls nothing.
  virtual bool onTaskEvent(RequestType requestType, bool ok, std::span<MZRTask> tasks) const;
  bool notifyTaskEvent(TaskEvent event, bool ok, std::span<MZRTask> tasks) const;

  OwnedList<MZRTask> copyCacheToArray() const;
  /// Refreshes the progress of the cached tasks that the body names; -1 when it has no task.
  int updateCacheFromXml(const MessageBody& body);
  void clearCache() { taskCache_.clear(); }
  /// 0 when `task` has the settings, terminals, files and times of the reference task, else -1.
  int isSameTask(const MZRTask& task);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onRequestFailed(RequestType requestType) override { onTaskEvent(requestType, false, {}); }
  void onServerSetData(std::string_view data, const MessageBody& body) override;

 protected:
  ZTTaskBaseManage(const TaskFamily& family, RequestRange ownedTypes);

  /// The `type` with which a task is sent.
  virtual std::int32_t taskType(const MZRTask&) const { return family_.taskType; }

  std::list<OwnedTask> taskCache_;
  OwnedTask referenceTask_;

 private:
  void prepareForSending(MZRTask& task) const;

  const TaskFamily& family_;
  std::optional<MZRTask> currentTask_;
  Callback<KorvuTaskListCallback> listCallback_;
  Callback<KorvuTaskListCallback> secondListCallback_;
  Callback<KorvuTaskCallback> addedCallback_;
  Callback<KorvuTaskCallback> gotCallback_;
  Callback<KorvuTaskCallback> updatedCallback_;
  Callback<KorvuFlagCallback> startedCallback_;
  Callback<KorvuFlagCallback> stoppedCallback_;
};

/// A family whose manager adds nothing to its row.
template <const TaskFamily& Family>
class ZTTaskManage : public ZTTaskBaseManage {
 public:
  ZTTaskManage() : ZTTaskBaseManage(Family, {Family.requests.list, Family.requests.remove}) {}
};

using ZTPlayTaskManage = ZTTaskManage<kPlayTasks>;
using ZTAmpTaskManage = ZTTaskManage<kAmpTasks>;
using ZTPowerTaskManage = ZTTaskManage<kPowerTasks>;
using ZTQuickTaskManage = ZTTaskManage<kQuickTasks>;
using ZTTouchPlayTaskManage = ZTTaskManage<kTouchPlayTasks>;
using ZTTouchAmpTaskManage = ZTTaskManage<kTouchAmpTasks>;
using ZTTouchPowerTaskManage = ZTTaskManage<kTouchPowerTasks>;

}  // namespace korvu
