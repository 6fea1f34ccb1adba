#pragma once

#include <list>
#include <memory_resource>
#include <optional>

#include "core/protocol/ZTBaseMgr.h"
#include "korvu/korvu.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

struct ZTLevel {
  std::uint16_t id = 65535;
  char name[33] = {};
  std::uint16_t lv = 10;
  std::uint16_t type = 1;
};

/// The server's priority levels.
class ZTLevelManage : public ZTTermBaseManage, public ZTBaseMgr {
 public:
  using ListCallback = void (*)(std::pmr::list<ZTLevel>* levelsOrNull);

  ZTLevelManage();

  /// Null switches a callback off. `third` is kept and never called.
  void setCallbacks(ListCallback list, KorvuDeletedCallback deleted, KorvuEventCallback third);

  static std::string buildListRequest(int cseq);
  static std::string buildAddRequest(const ZTLevel& level, int cseq);
  static std::string buildUpdateRequest(const ZTLevel& level, int cseq);
  static std::string buildSetListRequest(const std::list<ZTLevel>& levels, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);

  static std::optional<ZTLevel> parseLevel(const MessageBody& body);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  void notifyLevels(const MessageBody& body) const;

  Callback<ListCallback> listCallback_;
  Callback<KorvuEventCallback> thirdCallback_;
};

}  // namespace korvu
