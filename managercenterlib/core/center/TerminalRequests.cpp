#include "core/center/ZTManageCenter.h"

namespace korvu {

int ZTManageCenter::getTerminalList() {
  return post(RequestType::kTerminalList, ZTTerminalManage::buildListRequest);
}

int ZTManageCenter::setTerminalVolume(int id, std::string_view type, int volume) {
  return request(RequestType::kTerminalVolume, ZTTerminalManage::buildSetVolumeRequest, id, type,
                 volume);
}

int ZTManageCenter::setTerminalsVolume(const unsigned* ids, int count, std::string_view type,
                                       int volume) {
  return request(RequestType::kTerminalVolume, ZTTerminalManage::buildSetVolumesRequest, ids, count,
                 type, volume);
}

int ZTManageCenter::setTerminalPower(int id, std::string_view type, int power) {
  return request(RequestType::kTerminalPower, ZTTerminalManage::buildSetPowerRequest, id, type,
                 power);
}

int ZTManageCenter::renameTerminal(int id, std::string_view type, std::string_view name) {
  return request(RequestType::kTerminalRename, ZTTerminalManage::buildSetTypeIdName, id, type,
                 name);
}

int ZTManageCenter::deleteTerminal(int id, std::string_view type) {
  return request(RequestType::kTerminalDelete, ZTTerminalManage::buildDeleteTypeId, id, type);
}

int ZTManageCenter::setTerminalDefaultPower(int id, std::string_view type, int power) {
  return request(RequestType::kTerminalDefaultPower, ZTTerminalManage::buildSetDefaultPowerRequest,
                 id, type, power);
}

int ZTManageCenter::setTerminalDefaultVolume(int id, std::string_view type, int volume) {
  return request(RequestType::kTerminalDefaultVolume,
                 ZTTerminalManage::buildSetDefaultVolumeRequest, id, type, volume);
}

int ZTManageCenter::updateTerminal(const ZTTerminal& terminal) {
  return request(RequestType::kTerminalUpdate, ZTTerminalManage::buildUpdateRequest, terminal);
}

int ZTManageCenter::getTerminalGroups() {
  return sendAndRegister(ZTTerminalGroupManage::buildGetRequest(nextCSeq()),
                         RequestType::kTerminalGroupsGet);
}

int ZTManageCenter::saveTerminalGroups(const ZTTerminalGroup* tree) {
  return request(RequestType::kTerminalGroupsSave, &ZTTerminalGroupManage::buildSaveRequest,
                 terminalGroups_, tree);
}

int ZTManageCenter::parseTerminalGroups(std::string_view body) {
  return terminalGroups_.parseGroups(MessageBody(body));
}

}  // namespace korvu
