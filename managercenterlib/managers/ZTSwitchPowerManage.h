#pragma once

#include <list>

#include "managers/RecordMgr.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// The mains switches. Their list reaches its callback as a pointer to a SwitchPowerList.
class ZTSwitchPowerManage : public ZTTermBaseManage, public RecordMgr<ZTSwitchPower> {
 public:
  using SwitchPowerList = std::list<ZTSwitchPower>;

  ZTSwitchPowerManage();

  void setCallbacks(KorvuSwitchPowerListCallback list, KorvuDeletedCallback deleted,
                    ItemCallback item);

  static std::string buildListRequest(int cseq);
  static std::string buildDeleteRequest(int id, int cseq);
  static std::string buildRenameRequest(int id, std::string_view name, int cseq);
  static std::string buildUpdateRequest(const ZTSwitchPower& device, int cseq);

  static ZTSwitchPower parseSwitchPowerElement(const XmlReader& element);
  static ParsedList<ZTSwitchPower> parseSwitchPowerList(const MessageBody& body);
  /// The first device of a list.
  static ParsedRecord<ZTSwitchPower> parseSwitchPower(const MessageBody& body);
  static std::string switchPowerToXml(const ZTSwitchPower& device);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  Callback<KorvuSwitchPowerListCallback> containerCallback_;
};

}  // namespace korvu
