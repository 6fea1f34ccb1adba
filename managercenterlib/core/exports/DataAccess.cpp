// The five exports that take a DataType, as tables from the type to a method of the centre.

#include <cstddef>

#include "core/exports/Forward.h"
#include "core/support/Text.h"
#include "korvu/korvu.h"

namespace korvu {
namespace {

using Center = ZTManageCenter;

constexpr std::string_view kTerminalType = ZTTerminalManage::kTypeName;

template <class... Argument>
struct Route {
  DataType type;
  int (*call)(Center&, Argument...);
};

template <std::size_t N, class... Argument>
int dispatch(const Route<Argument...> (&routes)[N], void* handle, int dataType,
             Argument... argument) {
  for (const auto& route : routes) {
    if (route.type == dataType) return withCenter(handle, route.call, argument...);
  }
  return kResultInvalid;
}

// The adapters from a route's arguments to a method's. `Fixed` follows what the host passed.

template <auto Method, auto... Fixed>
int plain(Center& center) {
  return (center.*Method)(Fixed...);
}

template <auto Method>
int byId(Center& center, int id) {
  return (center.*Method)(id);
}

template <class Record, class... Rest>
Record* recordFor(int (Center::*)(Record&, Rest...), void* record) {
  return static_cast<Record*>(record);
}

template <auto Method, auto... Fixed>
int byRecord(Center& center, void* record) {
  return record ? (center.*Method)(*recordFor(Method, record), Fixed...) : kResultInvalid;
}

template <auto Method, auto Field>
int terminalField(Center& center, void* record) {
  const auto* terminal = static_cast<const ZTTerminal*>(record);
  if (!terminal) return kResultInvalid;
  return (center.*Method)(terminal->head.id, kTerminalType, terminal->*Field);
}

int renameTerminal(Center& center, void* record) {
  const auto* terminal = static_cast<const ZTTerminal*>(record);
  if (!terminal) return kResultInvalid;
  return center.renameTerminal(terminal->head.id, kTerminalType, fieldText(terminal->head.name));
}

int deleteTerminal(Center& center, int id) { return center.deleteTerminal(id, kTerminalType); }

int deleteScheme(Center& center, int id) {
  ZTScheme scheme = korvuNewScheme();
  scheme.Id = id;
  return center.deleteScheme(scheme, kScheme);
}

int stopClientTask(Center& center, void* record) {
  return center.stopClientTask(static_cast<const MZRTask*>(record));
}

constexpr Route<> kLists[] = {
    {kTerminal, plain<&Center::getTerminalList>},
    {kPlayTask, plain<&Center::getPlayTaskList>},
    {kUser, plain<&Center::getUserList>},
    {kRegion, plain<&Center::getRegionList>},
    {kMediaDir, plain<&Center::getMediaDir>},
    {kMic, plain<&Center::getMicList>},
    {kCapture, plain<&Center::getCapList>},
    {kFire, plain<&Center::getFireList>},
    {kMapsItem, plain<&Center::getMapsItemList>},
    {kCallStrategy, plain<&Center::getCallStrategyList>},
    {kSchemeData, plain<&Center::getSchemeList, kScheme>},
};

constexpr Route<void*> kAdds[] = {
    {kPlayTask, byRecord<&Center::addPlayTask>},
    {kUser, byRecord<&Center::addUser>},
    {kRegion, byRecord<&Center::addRegion>},
    {kMapsItem, byRecord<&Center::addMapsItem>},
    {kCallStrategy, byRecord<&Center::addCallStrategy>},
    {kSchemeData, byRecord<&Center::addScheme, kScheme>},
};

constexpr Route<void*> kUpdates[] = {
    {kTerminal, byRecord<&Center::updateTerminal>},
    {kTerminalName, renameTerminal},
    {kTerminalVolume, terminalField<&Center::setTerminalVolume, &ZTTerminal::volume>},
    {kTerminalPower, terminalField<&Center::setTerminalPower, &ZTTerminal::power>},
    {kPlayTask, byRecord<&Center::updatePlayTask>},
    {kPlayTaskRun, byRecord<&Center::startPlayTask>},
    {kPlayTaskEnd, byRecord<&Center::stopPlayTask>},
    {kUser, byRecord<&Center::updateUser>},
    {kRegion, byRecord<&Center::updateRegion>},
    {kMic, byRecord<&Center::updateMic>},
    {kSwitchPower, byRecord<&Center::updateSwitchPower>},
    {kCapture, byRecord<&Center::updateCap>},
    {kTerminalDefaultVolume,
     terminalField<&Center::setTerminalDefaultVolume, &ZTTerminal::defaultVolumn>},
    {kTerminalDefaultPower,
     terminalField<&Center::setTerminalDefaultPower, &ZTTerminal::defaultPower>},
    {kFire, byRecord<&Center::updateFire>},
    {kMapsItem, byRecord<&Center::updateMapsItem>},
    {kPlayTaskPlay, byRecord<&Center::resumePlayTask>},
    {kPlayTaskPause, byRecord<&Center::pausePlayTask>},
    {kMicAlarm, byRecord<&Center::setMicAlarm>},
    {kClientTask, byRecord<&Center::startClientTask>},
    {kClientTaskEnd, stopClientTask},
    {kCallStrategy, byRecord<&Center::updateCallStrategy>},
    {kSchemeData, byRecord<&Center::updateScheme, kScheme>},
};

constexpr Route<int> kDeletes[] = {
    {kTerminal, deleteTerminal},
    {kPlayTask, byId<&Center::deletePlayTask>},
    {kUser, byId<&Center::deleteUser>},
    {kRegion, byId<&Center::deleteRegion>},
    {kMic, byId<&Center::deleteMic>},
    {kSwitchPower, byId<&Center::deleteSwitchPower>},
    {kCapture, byId<&Center::deleteCap>},
    {kFire, byId<&Center::deleteFire>},
    {kMapsItem, byId<&Center::deleteMapsItem>},
    {kCallStrategy, byId<&Center::deleteCallStrategy>},
    {kSchemeData, deleteScheme},
};

constexpr Route<int> kGets[] = {
    {kMic, byId<&Center::getMicById>},
    {kFire, byId<&Center::getFireById>},
};

}  // namespace
}  // namespace korvu

int getDataList(void* handle, int dataType) {
  return korvu::dispatch(korvu::kLists, handle, dataType);
}

int addData(void* handle, int dataType, void* record) {
  return korvu::dispatch(korvu::kAdds, handle, dataType, record);
}

int updateData(void* handle, int dataType, void* record) {
  return korvu::dispatch(korvu::kUpdates, handle, dataType, record);
}

int delData(void* handle, int dataType, int id) {
  return korvu::dispatch(korvu::kDeletes, handle, dataType, id);
}

int getDataById(void* handle, int dataType, int id) {
  return korvu::dispatch(korvu::kGets, handle, dataType, id);
}
