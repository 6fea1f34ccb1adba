#include "core/protocol/ZTMsgCheck.h"

#include <algorithm>
#include <iterator>

#include "core/protocol/Grammar.h"
#include "core/support/Text.h"

namespace korvu {
namespace {

// In the order of MessageKind.
constexpr std::string_view kRootNames[] = {"BroadcastList",
                                           "Broadcast",
                                           "CapList",
                                           "Cap",
                                           "FireList",
                                           "Fire",
                                           "MicList",
                                           "Mic",
                                           "TaskList",
                                           "Task",
                                           "AmpTaskList",
                                           "AmpTask",
                                           "PowerTaskList",
                                           "PowerTask",
                                           "BroadcastRegions",
                                           "Region",
                                           "SchemeList",
                                           "Scheme",
                                           "AmpSchemeList",
                                           "AmpScheme",
                                           "PowerSchemeList",
                                           "PowerScheme",
                                           "SwitchPowerList",
                                           "SwitchPower",
                                           "TerminalList",
                                           "UserList",
                                           "User",
                                           "DeletePlayTask",
                                           "DeleteAmpTask",
                                           "DeletePowerTask",
                                           "LevelList",
                                           "Level",
                                           "Login",
                                           "ServiceLogList",
                                           "Server",
                                           "ServerList",
                                           "MapsItemList",
                                           "MapsItem"};
static_assert(std::size(kRootNames) == static_cast<std::size_t>(MessageKind::None));

}  // namespace

MessageKind ZTMsgCheck::kindOf(std::string_view topLevelName) {
  const auto found = std::find(std::begin(kRootNames), std::end(kRootNames), topLevelName);
  return static_cast<MessageKind>(found - std::begin(kRootNames));
}

std::string_view ZTMsgCheck::extractXml(std::string_view text, const std::atomic<bool>* stop) {
  const std::optional<std::size_t> found =
      findUnlessStopped(text, grammar::kXmlDeclaration, 0, stop);
  return found ? text.substr(std::min(*found, text.size())) : std::string_view();
}

}  // namespace korvu
