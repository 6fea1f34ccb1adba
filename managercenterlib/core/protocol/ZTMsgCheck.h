#pragma once

#include <string_view>

#include "core/protocol/XmlReader.h"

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
  /// The kind of a body with these top-level elements. Managers ask MessageBody::kind(), which
  /// remembers it.
  static MessageKind kindOf(XmlElements topLevel);

  /// The text from the XML declaration on; empty when there is none.
  static std::string_view extractXml(std::string_view text);
};

}  // namespace korvu
