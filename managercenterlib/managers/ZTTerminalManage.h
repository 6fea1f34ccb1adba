/*
 * Declares the requests, parsers and XML writer for terminals as static methods, which can be used
 * without a manager. An instance is needed only for the two overrides, which parse a body and pass
 * the result to the notifying methods of RecordMgr.
 */
#pragma once

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// Terminals: the loudspeaker units and paging stations.
class ZTTerminalManage : public ZTTermBaseManage, public RecordMgr<ZTTerminal> {
 public:
  static constexpr std::string_view kTypeName = "01";

  ZTTerminalManage();

  static std::string buildListRequest(int cseq);
  static std::string buildSetVolumeRequest(int id, std::string_view type, int volume, int cseq);
  static std::string buildSetVolumesRequest(const unsigned* ids, int count, std::string_view type,
                                            int volume, int cseq);
  static std::string buildSetPowerRequest(int id, std::string_view type, int power, int cseq);
  static std::string buildSetDefaultPowerRequest(int id, std::string_view type, int power,
                                                 int cseq);
  // Sends the volume to be kept as the default, whereas buildSetVolumeRequest sends the current
  // one.
  static std::string buildSetDefaultVolumeRequest(int id, std::string_view type, int volume,
                                                  int cseq);
  static std::string buildUpdateRequest(const ZTTerminal& terminal, int cseq);

  // Volumes and default volumes above 100 are lowered to 100 here, but not in parseTerminal.
  static ParsedList<ZTTerminal> parseTerminalList(const MessageBody& body);
  /// The first terminal of a list, by stricter rules for its status and its power states.
  static ParsedRecord<ZTTerminal> parseTerminal(const MessageBody& body);
  static std::string terminalToXml(const ZTTerminal& terminal);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;
};

}  // namespace korvu
