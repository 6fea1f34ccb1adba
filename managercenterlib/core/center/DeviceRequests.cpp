#include "core/center/ZTManageCenter.h"

namespace korvu {

int ZTManageCenter::getMicList() {
  return post(RequestType::kMicList, &ZTMicManage::buildListRequest, mics_);
}

int ZTManageCenter::getMicById(int id) {
  return request(RequestType::kMicGet, &ZTMicManage::buildGetRequest, mics_, id);
}

int ZTManageCenter::updateMic(const ZTMic& mic) {
  return request(RequestType::kMicUpdate, &ZTMicManage::buildUpdateRequest, mics_, mic);
}

int ZTManageCenter::renameMic(int id, std::string_view name) {
  return request(RequestType::kMicRename, ZTMicManage::buildRenameRequest, id, name);
}

int ZTManageCenter::deleteMic(int id) {
  return request(RequestType::kMicDelete, ZTMicManage::buildDeleteRequest, id);
}

int ZTManageCenter::setMicAlarm(const ZTMicAlarm& alarm) {
  return request(RequestType::kMicUpdate, ZTMicManage::buildAlarmRequest, alarm);
}

int ZTManageCenter::sendMicBroadcast(int micId, const unsigned* termIds, int count) {
  return request(RequestType::kMicBroadcast, ZTMicManage::buildBroadcastRequest, micId, termIds,
                 count);
}

int ZTManageCenter::sendMicCall(int micId, int calledId) {
  return request(RequestType::kMicCall, ZTMicManage::buildCallRequest, micId, calledId);
}

int ZTManageCenter::getCapList() {
  return post(RequestType::kCapList, ZTCaptrueManage::buildListRequest);
}

int ZTManageCenter::renameCap(int id, std::string_view name) {
  return request(RequestType::kCapRename, ZTCaptrueManage::buildRenameRequest, id, name);
}

int ZTManageCenter::deleteCap(int id) {
  return request(RequestType::kCapDelete, ZTCaptrueManage::buildDeleteRequest, id);
}

int ZTManageCenter::updateCap(const ZTCap& cap) {
  return request(RequestType::kCapUpdate, ZTCaptrueManage::buildUpdateRequest, cap);
}

int ZTManageCenter::getFireList() {
  return post(RequestType::kFireList, ZTFireManage::buildListRequest);
}

int ZTManageCenter::getFireById(int id) {
  return request(RequestType::kFireGet, ZTFireManage::buildGetRequest, id);
}

int ZTManageCenter::deleteFire(int id) {
  return request(RequestType::kFireDelete, ZTFireManage::buildDeleteRequest, id);
}

int ZTManageCenter::renameFire(int id, std::string_view name) {
  return request(RequestType::kFireRename, ZTFireManage::buildRenameRequest, id, name);
}

int ZTManageCenter::updateFire(const ZTFire& fire) {
  return request(RequestType::kFireUpdate, ZTFireManage::buildUpdateRequest, fire);
}

int ZTManageCenter::getSwitchPowerList() {
  return post(RequestType::kSwitchPowerList, ZTSwitchPowerManage::buildListRequest);
}

int ZTManageCenter::deleteSwitchPower(int id) {
  return request(RequestType::kSwitchPowerDelete, ZTSwitchPowerManage::buildDeleteRequest, id);
}

int ZTManageCenter::renameSwitchPower(int id, std::string_view name) {
  return request(RequestType::kSwitchPowerRename, ZTSwitchPowerManage::buildRenameRequest, id,
                 name);
}

int ZTManageCenter::updateSwitchPower(const ZTSwitchPower& device) {
  return request(RequestType::kSwitchPowerUpdate, ZTSwitchPowerManage::buildUpdateRequest, device);
}

}  // namespace korvu
