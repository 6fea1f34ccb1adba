#include "core/center/ZTManageCenter.h"

namespace korvu {

int ZTManageCenter::getUserList() {
  return post(RequestType::kUserList, ZTUserManage::buildListRequest);
}

int ZTManageCenter::addUser(ZTUser& user) {
  return requestValue(
      user.id, [this] { return users_.getLastUserId(); }, RequestType::kUserAdd,
      ZTUserManage::buildAddRequest, user);
}

int ZTManageCenter::updateUser(const ZTUser& user) {
  return request(RequestType::kUserUpdate, ZTUserManage::buildUpdateRequest, user);
}

int ZTManageCenter::deleteUser(int id) {
  return request(RequestType::kUserDelete, ZTUserManage::buildDeleteRequest, id);
}

int ZTManageCenter::getRegionList() {
  return post(RequestType::kRegionList, ZTRegionManage::buildListRequest);
}

int ZTManageCenter::addRegion(ZTRegion& region) {
  return requestValue(
      region.id, [this] { return regions_.getCurrentId(); }, RequestType::kRegionAdd,
      ZTRegionManage::buildAddRequest, region);
}

int ZTManageCenter::updateRegion(const ZTRegion& region) {
  return request(RequestType::kRegionUpdate, ZTRegionManage::buildUpdateRequest, region);
}

int ZTManageCenter::deleteRegion(int id) {
  return request(RequestType::kRegionDelete, ZTRegionManage::buildDeleteRequest, id);
}

int ZTManageCenter::getCallStrategyList() {
  return post(RequestType::kCallStrategyList, QJCallStrategyMgr::buildListRequest);
}

int ZTManageCenter::addCallStrategy(QJCallStrategy& strategy) {
  return requestValue(
      strategy.id, [this] { return callStrategies_.getCurrentId(); }, RequestType::kCallStrategyAdd,
      QJCallStrategyMgr::buildAddRequest, strategy);
}

int ZTManageCenter::updateCallStrategy(const QJCallStrategy& strategy) {
  return request(RequestType::kCallStrategyUpdate, QJCallStrategyMgr::buildUpdateRequest, strategy);
}

int ZTManageCenter::deleteCallStrategy(int id) {
  return request(RequestType::kCallStrategyDelete, QJCallStrategyMgr::buildDeleteRequest, id);
}

int ZTManageCenter::getMapsItemList() {
  return request(RequestType::kMapsItemList, QJTerminalMapsViewMgr::buildListRequest);
}

int ZTManageCenter::addMapsItem(QJTerminalMapsViewItem& item) {
  return requestValue(
      item.id, [this] { return mapsItems_.getLastAddedId(); }, RequestType::kMapsItemAdd,
      QJTerminalMapsViewMgr::buildAddRequest, item);
}

int ZTManageCenter::updateMapsItem(const QJTerminalMapsViewItem& item) {
  return request(RequestType::kMapsItemUpdate, QJTerminalMapsViewMgr::buildUpdateRequest, item);
}

int ZTManageCenter::deleteMapsItem(int id) {
  return request(RequestType::kMapsItemDelete, QJTerminalMapsViewMgr::buildDeleteRequest, id);
}

int ZTManageCenter::getBroadcastList() {
  return post(RequestType::kBroadcastList, ZTBroadcastManage::buildListRequest);
}

int ZTManageCenter::getBroadcastById(int id) {
  return request(RequestType::kBroadcastGet, ZTBroadcastManage::buildGetRequest, id);
}

int ZTManageCenter::updateBroadcast(const ZTBroadcast& broadcast) {
  return request(RequestType::kBroadcastUpdate, ZTBroadcastManage::buildUpdateRequest, broadcast);
}

int ZTManageCenter::deleteBroadcast(int id) {
  return request(RequestType::kBroadcastDelete, ZTBroadcastManage::buildDeleteRequest, id);
}

int ZTManageCenter::getLevelList() {
  return post(RequestType::kLevelList, ZTLevelManage::buildListRequest);
}

int ZTManageCenter::saveLevelList(const std::list<ZTLevel>& levels) {
  return request(RequestType::kLevelSaveList, ZTLevelManage::buildSetListRequest, levels);
}

int ZTManageCenter::getSchemeList(int kind) {
  return post(ZTSchemeManage::requestTypeFor(RequestType::kSchemeList, kind),
              ZTSchemeManage::buildListRequest, kind);
}

int ZTManageCenter::addScheme(ZTScheme& scheme, int kind) {
  return requestValue(
      scheme.Id, [this] { return schemes_.getCurrentId(); },
      ZTSchemeManage::requestTypeFor(RequestType::kSchemeAdd, kind),
      ZTSchemeManage::buildAddRequest, scheme, kind);
}

int ZTManageCenter::updateScheme(const ZTScheme& scheme, int kind) {
  return request(ZTSchemeManage::requestTypeFor(RequestType::kSchemeUpdate, kind),
                 ZTSchemeManage::buildUpdateRequest, scheme, kind);
}

int ZTManageCenter::toggleSchemeStatus(ZTScheme& scheme, int kind) {
  return request(ZTSchemeManage::requestTypeFor(RequestType::kSchemeUpdate, kind),
                 ZTSchemeManage::buildToggleStatusRequest, scheme, kind);
}

int ZTManageCenter::deleteScheme(const ZTScheme& scheme, int kind) {
  return sendRequest(ZTSchemeManage::buildDeleteRequest(scheme.Id, kind, nextCSeq()),
                     ZTSchemeManage::requestTypeFor(RequestType::kSchemeDelete, kind),
                     [this, id = scheme.Id, kind] { schemes_.onDeleteAccepted(id, kind); });
}

}  // namespace korvu
