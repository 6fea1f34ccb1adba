#include "core/center/ZTManageCenter.h"

namespace korvu {

int ZTManageCenter::getTaskList(ZTTaskBaseManage& family) {
  return post(family.requests().list, &ZTTaskBaseManage::buildListRequest, family);
}

int ZTManageCenter::getTaskById(ZTTaskBaseManage& family, int id) {
  return post(family.requests().get, &ZTTaskBaseManage::buildGetRequest, family, id);
}

int ZTManageCenter::addTask(ZTTaskBaseManage& family, MZRTask& task) {
  const auto addedId = [&family] { return family.currentTask() ? family.currentTask()->id : 0; };
  return requestValue(task.id, addedId, family.requests().add, &ZTTaskBaseManage::buildAddRequest,
                      family, task);
}

int ZTManageCenter::startTask(ZTTaskBaseManage& family, const MZRTask& task) {
  return request(family.requests().run, &ZTTaskBaseManage::buildRunRequest, family, task);
}

int ZTManageCenter::stopTask(ZTTaskBaseManage& family, const MZRTask& task) {
  return request(family.requests().end, &ZTTaskBaseManage::buildEndRequest, family, task);
}

int ZTManageCenter::updateTask(ZTTaskBaseManage& family, MZRTask& task) {
  return request(family.requests().update, &ZTTaskBaseManage::buildUpdateRequest, family, task);
}

int ZTManageCenter::updateTaskTerminals(ZTTaskBaseManage& family, const MZRTask& task) {
  return request(family.requests().update, &ZTTaskBaseManage::buildSetTerminalsRequest, family,
                 task);
}

int ZTManageCenter::deleteTask(ZTTaskBaseManage& family, int id) {
  return request(family.requests().remove, &ZTTaskBaseManage::buildDeleteRequest, family, id);
}

int ZTManageCenter::pausePlayTask(const MZRTask& task) {
  return request(RequestType::kPlayTaskPause, ZTTaskBaseManage::buildPauseRequest, task);
}

int ZTManageCenter::resumePlayTask(const MZRTask& task) {
  return request(RequestType::kPlayTaskResume, ZTTaskBaseManage::buildPlayRequest, task);
}

}  // namespace korvu
