#include "core/center/ZTManageCenter.h"

namespace korvu {
namespace {

// What the server is told that the computer's own playback comes in.
constexpr std::uint16_t kLoopbackSampleRate = 48000;

}  // namespace

int ZTManageCenter::startClientTask(MZRTask& task) {
  if (hasMissingArray(task)) return kResultInvalid;
  clientTasks_.setServerAddress(getServerHost());
  clientTasks_.setTask(task);
  if (task.elm && task.type == kTaskClientCapture) task.sample = kLoopbackSampleRate;

  // The files are on this machine, and none of the server's business.
  const auto build = [&](int cseq) {
    MZRTask announced = task;
    announced.fileCount = 0;
    std::string text = clientTasks_.buildUpdateRequest(announced, cseq);
    task.pn = announced.pn;
    return text;
  };
  const auto answeredId = [this, ownId = task.id] {
    const auto& answered = clientTasks_.currentTask();
    return answered ? answered->id : ownId;
  };
  return requestValue(task.id, answeredId, RequestType::kClientTaskStart, build);
}

int ZTManageCenter::stopClientTask(const MZRTask* task) {
  clientTasks_.stopAll();
  if (!task) return kResultInvalid;
  return request(RequestType::kClientTaskStop, &ZTTaskBaseManage::buildEndRequest, clientTasks_,
                 *task);
}

int ZTManageCenter::seekOk(int id) {
  return request(RequestType::kSeekOk, &ZTClientTaskMgr::buildSeekOk, clientTasks_, id);
}

int ZTManageCenter::seekCancel(int id) {
  const int result =
      request(RequestType::kSeekCancel, &ZTClientTaskMgr::buildSeekCancel, clientTasks_, id);
  if (result == kResultOk) clientTasks_.removeSeekAction(id);
  return result;
}

int ZTManageCenter::seekHelp(int id) {
  return request(RequestType::kSeekCancel, &ZTClientTaskMgr::buildSeekHelp, clientTasks_, id);
}

int ZTManageCenter::requestAppSessionReadNext() {
  return request(RequestType::kAppSessionReadNext, ZTClientTaskMgr::buildAppSessionReadNext);
}

int ZTManageCenter::requestAppSessionNext() {
  return request(RequestType::kAppSessionNext, ZTClientTaskMgr::buildAppSessionNext);
}

int ZTManageCenter::requestAppSessionPlay() {
  return request(RequestType::kAppSessionPlay, ZTClientTaskMgr::buildAppSessionPlay);
}

int ZTManageCenter::requestAppSessionPause() {
  return request(RequestType::kAppSessionPause, ZTClientTaskMgr::buildAppSessionPause);
}

}  // namespace korvu
