#include "managers/ZTServerConfigManage.h"

#include <algorithm>

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

using Request = ZTCommandRequest;

// Each is both a Data item and the element that carries it.
constexpr char kNetwork[] = "Network";
constexpr char kDateTime[] = "DateTime";
constexpr char kMediaDirectory[] = "MediaDir";
constexpr char kStorageInfo[] = "StorageInfo";
constexpr char kMachineName[] = "MachineName";
// The server spells it this way.
constexpr char kFormatStorage[] = "FormatStroage";

// Every request that names a path uses this element.
std::string pathToXml(std::string_view path) {
  return XmlWriter(kMediaDirectory).writeText("directory", path).print();
}

}  // namespace

ZTServerConfigManage::ZTServerConfigManage()
    : ZTBaseMgr({RequestType::kNetwork, RequestType::kMachineNameSet}) {}

void ZTServerConfigManage::setMediaDirCallbacks(KorvuTextCallback mediaDir,
                                                KorvuEventCallback spare,
                                                DirectoryCallback directory) {
  mediaDirCallback_.setUnlessNull(mediaDir);
  spareCallback_.setUnlessNull(spare);
  directoryCallback_.setUnlessNull(directory);
}

void ZTServerConfigManage::setCallbacks(NetworkCallback network, DateTimeCallback dateTime) {
  networkCallback_.set(network);
  dateTimeCallback_.set(dateTime);
}

std::string ZTServerConfigManage::buildGetNetworkRequest(int cseq) {
  return Request::buildGetCommand(kNetwork, cseq);
}

std::string ZTServerConfigManage::buildSetNetworkRequest(const ZTNetworkSettings& settings,
                                                         int cseq) {
  XmlWriter element(kNetwork);
  element.write("ip", settings.ip).write("mask", settings.mask).write("gateway", settings.gateway);
  element.write("adaptername", settings.adaptername).write("description", settings.description);
  return Request::buildSetCommand(kNetwork, element.print(), cseq);
}

std::string ZTServerConfigManage::buildGetDateTimeRequest(int cseq) {
  return Request::buildGetCommand(kDateTime, cseq);
}

std::string ZTServerConfigManage::buildSetDateTimeRequest(std::int64_t time, int cseq) {
  const std::string body = XmlWriter(kDateTime).writeText("time", std::to_string(time)).print();
  return Request::buildSetCommand(kDateTime, body, cseq);
}

std::string ZTServerConfigManage::buildGetMediaDirRequest(int cseq) {
  return Request::buildGetCommand(kMediaDirectory, cseq);
}

std::string ZTServerConfigManage::buildSetMediaDirRequest(std::string_view directory, int cseq) {
  return Request::buildSetCommand(kMediaDirectory, pathToXml(directory), cseq);
}

std::string ZTServerConfigManage::buildGetDirectoryRequest(std::string_view directory, int cseq) {
  return Request::buildGetCommandBody("Directory", pathToXml(directory), cseq);
}

std::string ZTServerConfigManage::buildGetStorageInfoRequest(int cseq) {
  return Request::buildGetCommand(kStorageInfo, cseq);
}

std::string ZTServerConfigManage::buildFormatStorageRequest(std::string_view device, int cseq) {
  return Request::buildSetCommand(kFormatStorage, pathToXml(device), cseq);
}

std::string ZTServerConfigManage::buildRestartServerRequest(int cseq) {
  return Request::buildSetCommand("RestartServer", Request::getXmlDeclaration(), cseq);
}

std::string ZTServerConfigManage::buildGetMachineNameRequest(int cseq) {
  return Request::buildGetCommand(kMachineName, cseq);
}

std::string ZTServerConfigManage::buildSetMachineNameRequest(std::string_view name, int cseq) {
  const std::string body = XmlWriter(kMachineName).writeText("name", name).print();
  return Request::buildSetCommand(kMachineName, body, cseq);
}

void ZTServerConfigManage::onResponse(RequestType requestType, const MessageBody& body) {
  switch (requestType) {
    case RequestType::kNetwork:
    case RequestType::kNetworkSpare:
      return reportNetwork(body);
    case RequestType::kDateTimeGet:
    case RequestType::kDateTimeSet:
      return reportDateTime(body);
    case RequestType::kMediaDirGet:
    case RequestType::kMediaDirSet:
      return reportMediaDir(body);
    case RequestType::kDirectoryGet:
      return reportDirectory(body);
    case RequestType::kStorage:
      return reportStorage(body);
    case RequestType::kMachineNameGet:
    case RequestType::kMachineNameSet:
      body.find(kMachineName).read("name", machineName_);
      return reportMachineName(body);
    default:
      return;
  }
}

void ZTServerConfigManage::onServerSetData(std::string_view data, const MessageBody& body) {
  if (data == kNetwork) reportNetwork(body);
  if (data == kDateTime) reportDateTime(body);
  if (data == kMediaDirectory) reportMediaDir(body);
  if (data == kMachineName) reportMachineName(body);
}

void ZTServerConfigManage::reportNetwork(const MessageBody& body) const {
  const XmlReader element = body.find(kNetwork);
  if (!element) return;
  ZTNetworkSettings settings;
  element.read("ip", settings.ip);
  element.read("mask", settings.mask);
  element.read("gateway", settings.gateway);
  element.read("adaptername", settings.adaptername);
  element.read("description", settings.description);
  notify(networkCallback_, &settings);
}

void ZTServerConfigManage::reportDateTime(const MessageBody& body) const {
  const XmlReader element = body.find(kDateTime);
  std::int64_t time = 0;
  element.readInt64("time", time);
  if (element) notify(dateTimeCallback_, time);
}

void ZTServerConfigManage::reportMediaDir(const MessageBody& body) const {
  reportText(body, kMediaDirectory, "directory", mediaDirCallback_);
}

void ZTServerConfigManage::reportDirectory(const MessageBody& body) const {
  auto entries = readEntries<ZTFileInfo>(
      body, "DirectoryList", [](const XmlReader& element, std::pmr::list<ZTFileInfo>& made) {
        std::uint8_t isDirectory = 0;
        std::int32_t size = 0;
        if (!element.readFlag("directory", isDirectory) || !element.read("size", size)) return;
        ZTFileInfo& entry = made.emplace_back();
        entry.index = static_cast<std::int32_t>(made.size());
        entry.isDirectory = isDirectory;
        entry.size = size;
        element.read("name", entry.name);
        element.read("path", entry.path);
      });
  if (entries) notify(directoryCallback_, &entries->records);
}

void ZTServerConfigManage::reportStorage(const MessageBody& body) const {
  // The devices are the first child of that name and whatever follows it.
  bool started = false;
  auto devices = readEntries<ZTStorageInfo>(
      body, kStorageInfo, [&](const XmlReader& element, std::pmr::list<ZTStorageInfo>& made) {
        started = started || element.name() == kStorageInfo;
        std::int64_t size = 0;
        std::int64_t used = 0;
        if (!started || !element.readInt64("size", size) || !element.readInt64("used_size", used))
          return;
        ZTStorageInfo& device = made.emplace_back();
        element.read("device", device.device);
        element.read("mount_point", device.mount_point);
        device.size = static_cast<std::uint64_t>(size);
        device.free =
            device.size - std::min<std::uint64_t>(std::max<std::int64_t>(used, 0), device.size);
      });
  if (devices && started) notify(storageCallback_, &devices->records);
}

void ZTServerConfigManage::reportMachineName(const MessageBody& body) const {
  reportText(body, kMachineName, "name", machineNameCallback_);
}

void ZTServerConfigManage::reportText(const MessageBody& body, const char* element,
                                      const char* attribute,
                                      const Callback<KorvuTextCallback>& callback) const {
  ArrayStore store;
  std::pmr::string text(store.allocator());
  bool found = false;
  if (readInBudget(body, store, [&] { found = body.find(element).read(attribute, text); }) && found)
    notify(callback, text.c_str());
}

}  // namespace korvu
