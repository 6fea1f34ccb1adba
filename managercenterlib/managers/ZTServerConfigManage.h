#pragma once

#include <list>
#include <memory_resource>
#include <string>

#include "core/protocol/ZTBaseMgr.h"
#include "korvu/korvu.h"

namespace korvu {

struct ZTNetworkSettings {
  std::uint8_t flag = 0;  ///< Not carried.
  char ip[16] = {};
  char mask[16] = {};
  char gateway[16] = {};
  char adaptername[260] = {};
  char description[132] = {};
};

/// Its texts come from the allocator that it is made with: the list's, for one that is read.
struct ZTFileInfo {
  using allocator_type = std::pmr::polymorphic_allocator<>;

  ZTFileInfo() = default;
  explicit ZTFileInfo(const allocator_type& allocator) : name(allocator), path(allocator) {}
  ZTFileInfo(const ZTFileInfo& other, const allocator_type& allocator) : ZTFileInfo(allocator) {
    *this = other;
  }
  ZTFileInfo(ZTFileInfo&& other, const allocator_type& allocator) : ZTFileInfo(allocator) {
    *this = std::move(other);
  }
  // Made with the memory that it is given, or moved to the default memory, as OwnedList says.
  ZTFileInfo(ZTFileInfo&& other) : ZTFileInfo(std::move(other), allocator_type()) {}
  ZTFileInfo(const ZTFileInfo&) = delete;
  ZTFileInfo& operator=(const ZTFileInfo&) = default;
  ZTFileInfo& operator=(ZTFileInfo&&) = default;

  std::int32_t index = 0;  ///< From 1, in listing order.
  std::int32_t isDirectory = 0;
  std::pmr::string name;
  std::int32_t size = 0;
  std::int32_t spare = 0;
  std::pmr::string path;
};

/// Its texts come from the allocator that it is made with, as a ZTFileInfo's do.
struct ZTStorageInfo {
  using allocator_type = std::pmr::polymorphic_allocator<>;

  ZTStorageInfo() = default;
  explicit ZTStorageInfo(const allocator_type& allocator)
      : device(allocator), mount_point(allocator) {}
  ZTStorageInfo(const ZTStorageInfo& other, const allocator_type& allocator)
      : ZTStorageInfo(allocator) {
    *this = other;
  }
  ZTStorageInfo(ZTStorageInfo&& other, const allocator_type& allocator) : ZTStorageInfo(allocator) {
    *this = std::move(other);
  }
  // Made with the memory that it is given, or moved to the default memory, as OwnedList says.
  ZTStorageInfo(ZTStorageInfo&& other) : ZTStorageInfo(std::move(other), allocator_type()) {}
  ZTStorageInfo(const ZTStorageInfo&) = delete;
  ZTStorageInfo& operator=(const ZTStorageInfo&) = default;
  ZTStorageInfo& operator=(ZTStorageInfo&&) = default;

  std::pmr::string device;
  std::pmr::string mount_point;
  std::uint64_t free = 0;
  std::uint64_t size = 0;
};

/// The server machine itself: its network, clock, directories, storage and name.
class ZTServerConfigManage : public ZTBaseMgr {
 public:
  using NetworkCallback = void (*)(ZTNetworkSettings* settings);
  using DateTimeCallback = void (*)(std::int64_t time);
  using DirectoryCallback = void (*)(std::pmr::list<ZTFileInfo>* entries);
  using StorageCallback = void (*)(std::pmr::list<ZTStorageInfo>* devices);

  ZTServerConfigManage();

  /// A null argument keeps the callback that is set. `spare` is kept and never called.
  void setMediaDirCallbacks(KorvuTextCallback mediaDir, KorvuEventCallback spare,
                            DirectoryCallback directory);
  // With these three, null switches the callback off.
  void setCallbacks(NetworkCallback network, DateTimeCallback dateTime);
  void setStorageInfoCallback(StorageCallback callback) { storageCallback_.set(callback); }
  void setMachineNameCallback(KorvuTextCallback callback) { machineNameCallback_.set(callback); }

  static std::string buildGetNetworkRequest(int cseq);
  static std::string buildSetNetworkRequest(const ZTNetworkSettings& settings, int cseq);
  static std::string buildGetDateTimeRequest(int cseq);
  static std::string buildSetDateTimeRequest(std::int64_t time, int cseq);
  static std::string buildGetMediaDirRequest(int cseq);
  static std::string buildSetMediaDirRequest(std::string_view directory, int cseq);
  static std::string buildGetDirectoryRequest(std::string_view directory, int cseq);
  static std::string buildGetStorageInfoRequest(int cseq);
  static std::string buildFormatStorageRequest(std::string_view device, int cseq);
  static std::string buildRestartServerRequest(int cseq);
  static std::string buildGetMachineNameRequest(int cseq);
  static std::string buildSetMachineNameRequest(std::string_view name, int cseq);

  bool ownsRequestType(RequestType requestType) const { return findRequestType(requestType) == 0; }

  /// From the latest answer that named it; a push does not change it. For the run thread.
  const std::string& getMachineName() const { return machineName_; }

  void onResponse(RequestType requestType, const MessageBody& body) override;
  void onServerSetData(std::string_view data, const MessageBody& body) override;

 private:
  void reportNetwork(const MessageBody& body) const;
  void reportDateTime(const MessageBody& body) const;
  void reportMediaDir(const MessageBody& body) const;
  void reportDirectory(const MessageBody& body) const;
  void reportStorage(const MessageBody& body) const;
  void reportMachineName(const MessageBody& body) const;
  /// One attribute of a top-level element, as a host may receive it.
  void reportText(const MessageBody& body, const char* element, const char* attribute,
                  const Callback<KorvuTextCallback>& callback) const;

  std::string machineName_;
  Callback<NetworkCallback> networkCallback_;
  Callback<DateTimeCallback> dateTimeCallback_;
  Callback<KorvuTextCallback> mediaDirCallback_;
  Callback<KorvuEventCallback> spareCallback_;
  Callback<DirectoryCallback> directoryCallback_;
  Callback<StorageCallback> storageCallback_;
  Callback<KorvuTextCallback> machineNameCallback_;
};

}  // namespace korvu
