#pragma once

#include <atomic>
#include <string_view>

namespace korvu {

/// A body's root element. The enumerators carry the element names.
enum class MessageKind {
  BroadcastList,
  Broadcast,
  CapList,
  Cap,
  FireList,
  Fire,
  MicList,
  Mic,
  TaskList,
  Task,
  AmpTaskList,
  AmpTask,
  PowerTaskList,
  PowerTask,
  BroadcastRegions,
  Region,
  SchemeList,
  Scheme,
  AmpSchemeList,
  AmpScheme,
  PowerSchemeList,
  PowerScheme,
  SwitchPowerList,
  SwitchPower,
  TerminalList,
  UserList,
  User,
  DeletePlayTask,
  DeleteAmpTask,
  DeletePowerTask,
  LevelList,
  Level,
  Login,
  ServiceLogList,
  Server,
  ServerList,
  MapsItemList,
  MapsItem,
  None,
};

class ZTMsgCheck {
 public:
  /// The kind of a body with a top-level element of that name, or None. Of several top-level
  /// elements, the one of the lowest kind decides. Managers ask MessageBody::kind(), which
  /// remembers it.
  static MessageKind kindOf(std::string_view topLevelName);

  /// The text from the XML declaration on; empty when there is none, and once `stop` is set.
  static std::string_view extractXml(std::string_view text,
                                     const std::atomic<bool>* stop = nullptr);
};

}  // namespace korvu
