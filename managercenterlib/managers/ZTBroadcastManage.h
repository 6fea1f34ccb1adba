#pragma once

#include <list>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "core/protocol/ZTBaseMgr.h"
#include "core/support/Owned.h"
#include "korvu/korvu.h"
#include "managers/ZTTermBaseManage.h"

namespace korvu {

/// A broadcast definition. Its texts and arrays come from the allocator that it is made with: the
/// list's, for one that is read.
struct ZTBroadcast {
  using allocator_type = std::pmr::polymorphic_allocator<>;

  ZTBroadcast() = default;
  explicit ZTBroadcast(const allocator_type& allocator)
      : code(allocator),
        name(allocator),
        spareName(allocator),
        ip(allocator),
        mdir(allocator),
        regions(allocator),
        externals(allocator),
        files(allocator) {}
  ZTBroadcast(const ZTBroadcast& other, const allocator_type& allocator) : ZTBroadcast(allocator) {
    *this = other;
  }
  ZTBroadcast(ZTBroadcast&& other, const allocator_type& allocator) : ZTBroadcast(allocator) {
    *this = std::move(other);
  }
  // Made with the memory that it is given, or moved to the default memory, as OwnedList says.
  ZTBroadcast(ZTBroadcast&& other) : ZTBroadcast(std::move(other), allocator_type()) {}
  ZTBroadcast(const ZTBroadcast&) = delete;
  ZTBroadcast& operator=(const ZTBroadcast&) = default;
  ZTBroadcast& operator=(ZTBroadcast&&) = default;

  std::int32_t id = 0;
  std::pmr::string code;
  std::pmr::string name;
  std::pmr::string spareName;
  std::int32_t level = 0;
  std::pmr::string ip;
  std::int32_t status = 0;
  std::pmr::string mdir;
  std::int32_t esrc = 0;
  bool em = false;
  std::int32_t ev = 0;
  bool emm = false;
  std::int32_t emv = 0;
  bool elm = false;
  std::int32_t elv = 0;
  std::int32_t spareValue = 0;
  std::pmr::vector<ZTMicMapRegion> regions;  ///< Only `key` and `region.id` travel.
  std::pmr::vector<std::int32_t> externals;
  std::pmr::vector<MZRFile> files;  ///< Only `i` and `path` travel.
};

using ZTBroadcasts = OwnedList<ZTBroadcast, std::pmr::list>;

/// The server's broadcast definitions.
class ZTBroadcastManage : public ZTTermBaseManage, public ZTBaseMgr {
 public:
  using ListCallback = void (*)(std::pmr::list<ZTBroadcast>* broadcastsOrNull);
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

  /// Fills a broadcast made with the memory that its texts and arrays are to come from.
  static void readBroadcastElement(const XmlReader& element, ZTBroadcast& broadcast);
  /// Highest id first.
  static std::optional<ZTBroadcasts> parseBroadcastList(const MessageBody& body);
  /// A single broadcast arrives as a list of one, whose first is read: the only entry.
  static std::optional<ZTBroadcasts> parseBroadcast(const MessageBody& body);
  static std::string broadcastToXml(const ZTBroadcast& broadcast, Settings settings);

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSet(const MessageBody& body) override;

 private:
  Callback<ListCallback> listCallback_;
  Callback<ItemCallback> itemCallback_;
  Callback<ItemCallback> pushedCallback_;
};

}  // namespace korvu
