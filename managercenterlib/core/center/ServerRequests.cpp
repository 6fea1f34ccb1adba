#include "core/center/ZTManageCenter.h"

#include <cstdlib>

#include "core/support/Text.h"

namespace korvu {

int ZTManageCenter::getNetworkSettings() {
  return request(RequestType::kNetwork, ZTServerConfigManage::buildGetNetworkRequest);
}

int ZTManageCenter::setNetworkSettings(const ZTNetworkSettings& settings) {
  return request(RequestType::kNetwork, ZTServerConfigManage::buildSetNetworkRequest, settings);
}

int ZTManageCenter::getServerDateTime() {
  return request(RequestType::kDateTimeGet, ZTServerConfigManage::buildGetDateTimeRequest);
}

int ZTManageCenter::setServerDateTime(std::int64_t time) {
  return request(RequestType::kDateTimeSet, ZTServerConfigManage::buildSetDateTimeRequest, time);
}

int ZTManageCenter::getMediaDir() {
  return request(RequestType::kMediaDirGet, ZTServerConfigManage::buildGetMediaDirRequest);
}

int ZTManageCenter::setMediaDir(std::string_view directory) {
  return request(RequestType::kMediaDirSet, ZTServerConfigManage::buildSetMediaDirRequest,
                 directory);
}

int ZTManageCenter::getDirectory(std::string_view directory) {
  return request(RequestType::kDirectoryGet, ZTServerConfigManage::buildGetDirectoryRequest,
                 directory);
}

int ZTManageCenter::getStorageInfo() {
  return request(RequestType::kStorage, ZTServerConfigManage::buildGetStorageInfoRequest);
}

int ZTManageCenter::formatStorage(std::string_view device) {
  return request(RequestType::kStorage, ZTServerConfigManage::buildFormatStorageRequest, device);
}

int ZTManageCenter::restartServer() {
  return request(RequestType::kRestartServer, ZTServerConfigManage::buildRestartServerRequest);
}

int ZTManageCenter::getMachineName() {
  return request(RequestType::kMachineNameGet, ZTServerConfigManage::buildGetMachineNameRequest);
}

int ZTManageCenter::getServerName(char** out) {
  if (!out) return kResultInvalid;
  std::string name;
  const int result = requestValue(
      name, [this] { return serverConfig_.getMachineName(); }, RequestType::kMachineNameGet,
      ZTServerConfigManage::buildGetMachineNameRequest);
  if (result != kResultOk) return result;
  auto* const buffer = static_cast<char*>(std::malloc(kServerNameSize));
  if (!buffer) return kResultInvalid;
  storeText({buffer, kServerNameSize}, name);
  *out = buffer;
  return kResultOk;
}

int ZTManageCenter::setMachineName(std::string_view name) {
  return request(RequestType::kMachineNameSet, ZTServerConfigManage::buildSetMachineNameRequest,
                 name);
}

int ZTManageCenter::getCascadeServer() {
  return request(RequestType::kCascadeServerGet, ZTCascadeInfoManage::buildGetCascadeServerRequest);
}

int ZTManageCenter::setCascadeServer(const ZTCascadeInfo& server) {
  return request(RequestType::kCascadeServerSet, ZTCascadeInfoManage::buildSetCascadeServerRequest,
                 server);
}

int ZTManageCenter::getUpperServer() {
  return request(RequestType::kUpperServerGet, ZTCascadeInfoManage::buildGetUpperServerRequest);
}

int ZTManageCenter::setUpperServer(const ZTCascadeInfo& server) {
  return request(RequestType::kUpperServerSet, ZTCascadeInfoManage::buildSetUpperServerRequest,
                 server);
}

int ZTManageCenter::copyMediaFile(std::string_view src, std::string_view dst) {
  return request(RequestType::kMediaFile, ZTMediaManage::buildCopyRequest, src, dst);
}

int ZTManageCenter::moveMediaFile(std::string_view src, std::string_view dst) {
  return request(RequestType::kMediaFile, ZTMediaManage::buildMoveRequest, src, dst);
}

int ZTManageCenter::backupServer(std::string_view fileName) {
  return request(RequestType::kBackupServer, ZTBackupMng::buildBackupServerRequest, fileName);
}

int ZTManageCenter::recoverServer(std::string_view fileName) {
  return request(RequestType::kRecoverServer, ZTBackupMng::buildRecoverServerRequest, fileName);
}

int ZTManageCenter::getFtpUser() {
  return request(RequestType::kFtpUser, ZTFtpInfoMgr::buildGetRequest);
}

int ZTManageCenter::getServiceLog() {
  return post(RequestType::kServiceLog, ZTLogManage::buildServiceLogRequest);
}

}  // namespace korvu
