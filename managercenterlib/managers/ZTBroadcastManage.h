#pragma once

#include <list>
#include <optional>
#include <vector>

#include "core/protocol/ZTBaseMgr.h"
#include "core/support/Owned.h"
#include "korvu/korvu.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

struct ZTBroadcast {
  std::int32_t id = 0;
  std::string code;
  std::string name;
  std::string spareName;
  std::int32_t level = 0;
  std::string ip;
  std::int32_t status = 0;
  std::string mdir;
  std::int32_t esrc = 0;
  bool em = false;
  std::int32_t ev = 0;
  bool emm = false;
  std::int32_t emv = 0;
  bool elm = false;
  std::int32_t elv = 0;
  std::int32_t spareValue = 0;
  std::vector<ZTMicMapRegion> regions;  ///< Only `key` and `region.id` travel.
  std::vector<std::int32_t> externals;
  std::vector<MZRFile> files;  ///< Only `i` and `path` travel.
};

/// The server's broadcast definitions.
class ZTBroadcastManage : public ZTTermBaseManage, public ZTBaseMgr {
 public:
  using ListCallback = void (*)(std::list<ZTBroadcast>* broadcastsOrNull);
  using ItemCallback = void (*)(ZTBroadcast* broadcast);

  /// Whether the settings from `esrc` to `elv` are written.
  enum class Settings { kOmitted, kIncluded };

  ZTBroadcastManage();

  void setCallbacks(ListCallback list, ItemCallback item, KorvuDeletedCallback deleted,
                    ItemCallback pushed);

  static std::string buildListRequest(int cseq);
  static std::string buildGetRequest(int id, int cseq);
  static std::string buildUpdateRequest(const ZTBroadcast& broadcast, int cseq);
  static std::string buildDeleteRequest(int id, int cseq);

  static ZTBroadcast readBroadcastElement(const XmlReader& element);
  /// Highest id first.
  static std::optional<std::list<ZTBroadcast>> parseBroadcastList(const MessageBody& body);
  /// A single broadcast arrives as a list of one.
  static std::optional<ZTBroadcast> parseBroadcast(const MessageBody& body);
  static std::string broadcastToXml(const ZTBroadcast& broadcast, Settings settings);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  /// Counts what the broadcast will take against `budget`; false when it is overspent.
  static bool spendOn(const XmlReader& element, ByteBudget& budget);

  Callback<ListCallback> listCallback_;
  Callback<ItemCallback> itemCallback_;
  Callback<ItemCallback> pushedCallback_;
};

}  // namespace korvu
