#pragma once

namespace korvu {

/// What a pending request asked for. The code never travels: it is kept beside the CSeq, and tells
/// the managers whose answer has come. Each manager has one block of codes.
enum class RequestType {
  kLogin = 1,
  kKeepAlive = 2,

  kTerminalList = 3,
  kTerminalVolume,
  kTerminalPower,
  kTerminalRename,
  kTerminalDelete,
  kTerminalDefaultPower,
  kTerminalDefaultVolume,
  kTerminalUpdate,

  kPlayTaskList = 11,
  kPlayTaskGet,
  kPlayTaskAdd,
  kPlayTaskStart,
  kPlayTaskStop,
  kPlayTaskPause,
  kPlayTaskResume,
  kPlayTaskUpdate,
  kPlayTaskDelete,

  // The first of seven each: list, get, add, start, stop, update, delete.
  kAmpTaskList = 21,
  kPowerTaskList = 28,
  kTouchPlayTaskList = 35,
  kTouchAmpTaskList = 42,
  kTouchPowerTaskList = 49,
  kQuickTaskList = 56,

  kTerminalGroupsGet = 63,
  kTerminalGroupsSave,

  kMicList = 65,
  kMicGet,
  kMicRename,
  kMicUpdate,  ///< Also the alarm.
  kMicDelete,
  kMicBroadcast,
  kMicCall,

  kCapList = 72,
  kCapRename,
  kCapDelete,
  kCapUpdate,

  // The amplifier schemes and the power schemes follow with the same four.
  kSchemeList = 76,
  kSchemeAdd,
  kSchemeUpdate,
  kSchemeDelete,
  kPowerSchemeDelete = 87,

  kBroadcastList = 88,
  kBroadcastGet,
  kBroadcastUpdate,
  kBroadcastDelete,

  kFireList = 111,
  kFireGet,
  kFireDelete,
  kFireRename,
  kFireUpdate,

  kSwitchPowerList = 116,
  kSwitchPowerDelete,
  kSwitchPowerRename,
  kSwitchPowerUpdate,

  kServiceLog = 120,

  kUserList = 121,
  kUserAdd,
  kUserUpdate,
  kUserDelete,
  kUserSpare,

  kRegionList = 126,
  kRegionAdd,
  kRegionUpdate,
  kRegionDelete,

  kLevelList = 130,
  kLevelAdd,
  kLevelUpdate,
  kLevelSaveList,
  kLevelDelete,

  kMediaFile = 135,

  kCascadeServerGet = 138,
  kCascadeServerSet,
  kUpperServerGet,
  kUpperServerSet,

  kNetwork = 144,  ///< Both the get and the set.
  kNetworkSpare,
  kDateTimeGet,
  kDateTimeSet,
  kMediaDirGet,
  kMediaDirSet,
  kDirectoryGet,
  kStorage,  ///< Both the information and the formatting.
  kStorageSpare,
  kRestartServer,
  kMachineNameGet,
  kMachineNameSet,

  kBackupServer = 159,
  kRecoverServer,

  kFtpUser = 162,

  kMapsItemList = 163,
  kMapsItemUpdate,
  kMapsItemDelete,
  kMapsItemAdd,

  kClientTaskList = 167,
  kClientTaskStart,
  kClientTaskStop,
  kClientTaskUpdate,
  kSeekOk,
  kSeekCancel,  ///< Also the call for help.
  kAppSessionReadNext = 174,
  kAppSessionNext,
  kAppSessionPlay,
  kAppSessionPause,

  kCallStrategyList = 178,
  kCallStrategyAdd,
  kCallStrategyUpdate,
  kCallStrategyDelete,
};

constexpr RequestType operator+(RequestType type, int offset) {
  return static_cast<RequestType>(static_cast<int>(type) + offset);
}

/// Consecutive codes, both ends included. The default holds none.
struct RequestRange {
  constexpr bool contains(RequestType type) const { return first <= type && type <= last; }

  RequestType first = RequestType::kLogin;
  RequestType last{};
};

}  // namespace korvu
