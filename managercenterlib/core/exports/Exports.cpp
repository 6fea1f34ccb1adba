// The exports that need no table. korvu/korvu.h describes them.

#include <cstring>

#include "core/exports/Forward.h"
#include "core/support/Text.h"
#include "korvu/korvu.h"
#include "platform/Socket.h"
#include "platform/StandardOutput.h"

using korvu::HandleRegistry;
using korvu::resultOf;
using korvu::withCenter;
using Center = korvu::ZTManageCenter;

namespace {

// Only a host's callback or a file system that does not return can take this long.
constexpr std::chrono::seconds kThreadExitLimit(10);

int resultFor(bool succeeded) { return succeeded ? kResultOk : kResultInvalid; }

}  // namespace

// ---- The library ----

int initWSAStartup() { return resultFor(korvu::platform::startNetworking()); }

int uninitWSAStartup() {
  return resultOf([] {
    const auto deadline = korvu::platform::after(kThreadExitLimit);
    const bool idle = HandleRegistry::getInstance().awaitStopped(deadline);
    return resultFor(idle && korvu::platform::stopPrinting(deadline) &&
                     korvu::platform::stopNetworking());
  });
}

int getVersion(char** version) {
  static_assert(sizeof KORVU_VERSION <= kVersionSize);
  if (!version || !*version) return kResultInvalid;
  std::memcpy(*version, KORVU_VERSION, sizeof KORVU_VERSION);
  return kResultOk;
}

int u2g(const char* in, int inLength, char* out, int outLength) {
  return resultOf([&] { return korvu::convertText("utf-8", "gbk", in, inLength, out, outLength); });
}

int g2u(const char* in, int inLength, char* out, int outLength) {
  return resultOf([&] { return korvu::convertText("gbk", "utf-8", in, inLength, out, outLength); });
}

// ---- Handles ----

void* initNetSystem() {
  void* handle = nullptr;
  korvu::guarded([&] {
    if (auto center = Center::create())
      handle = HandleRegistry::getInstance().add(std::move(center));
  });
  return handle;
}

int runSystem(void* handle) {
  return resultOf([&] { return resultFor(HandleRegistry::getInstance().start(handle)); });
}

int stopRunSystem(void* handle) {
  return resultOf([&] { return resultFor(HandleRegistry::getInstance().stop(handle)); });
}

int uninitNetSystem(void* handle) { return stopRunSystem(handle); }

bool IsLive(void* handle) { return handle && withCenter(handle, &Center::isStopped) != 0; }

int getSystemStauts(void* handle) { return withCenter(handle, &Center::getState); }

int getLoginCode(void* handle) { return handle ? withCenter(handle, &Center::getLoginCode) : 0; }

int getCurrentUser(void* handle, char* user) {
  if (!user) return kResultInvalid;
  return withCenter(handle, [&](Center& center) {
    const ZTUser current = center.getCurrentUser();
    std::memcpy(user, &current, sizeof current);
  });
}

// ---- Settings ----

int setServerIpAndPort(void* handle, const char* host, int port) {
  return host ? withCenter(handle, &Center::setServerAddress, host, port) : kResultInvalid;
}

int getServerIpAndPort(void* handle, char* host, int* port) {
  return host && port ? withCenter(handle, &Center::getServerAddress, host, port) : kResultInvalid;
}

int setServerUserAndPassWord(void* handle, const char* user, const char* passwd) {
  if (!user || !passwd) return kResultInvalid;
  return withCenter(handle, &Center::setUserAndPassword, user, passwd);
}

int getServerUserAndPasswd(void* handle, char* user, char* passwd) {
  if (!user || !passwd) return kResultInvalid;
  return withCenter(handle, &Center::getUserAndPassword, user, passwd);
}

int setIsTalkbackAndTalkbackID(void* handle, int isTalkback, int talkbackId) {
  return withCenter(handle, [&](Center& center) {
    center.setTalkbackId(talkbackId);
    center.setTalkback(static_cast<std::uint8_t>(isTalkback) != 0);
  });
}

// ---- Requests ----

int getServerName(void* handle, char** name, int /*reserved*/) {
  return withCenter(handle, &Center::getServerName, name);
}

int setTaskTerminalVolumn(void* handle, const unsigned* terminalIds, int count, int volume) {
  return withCenter(handle, &Center::setTerminalsVolume, terminalIds, count,
                    korvu::ZTTerminalManage::kTypeName, volume);
}

int micBroadcast(void* handle, int micId, const unsigned* terminalIds, int count) {
  return withCenter(handle, &Center::sendMicBroadcast, micId, terminalIds, count);
}

int micCall(void* handle, int micId, int calledId) {
  return withCenter(handle, &Center::sendMicCall, micId, calledId);
}

int Call(void* handle, int id) { return withCenter(handle, &Center::seekHelp, id); }

int SeekOk(void* handle, int id) { return withCenter(handle, &Center::seekOk, id); }

int SeekCancel(void* handle, int id) { return withCenter(handle, &Center::seekCancel, id); }

// ---- The client task's stream ----

int SuspendClientMedia(void* handle) { return withCenter(handle, &Center::pauseClientMedia); }

int PlayClientMedia(void* handle) { return withCenter(handle, &Center::resumeClientMedia); }

int PlayClientMediaFileID(void* handle, int index) {
  return withCenter(handle, &Center::playClientMediaFileId, index);
}

int PlayClientMediaFile(void* handle, const char* path) {
  return withCenter(handle, &Center::playClientMediaFile, path);
}

int PlayClientMediaNext(void* handle) { return withCenter(handle, &Center::nextClientMediaFile); }

int PlayClientMediaPrev(void* handle) {
  return withCenter(handle, &Center::previousClientMediaFile);
}

int SendClientCaptureData(void* handle, const char* data, int length) {
  return withCenter(handle, &Center::sendCaptureData, data, length);
}

int sendClientBroadcastData(void* handle, const char* data, int length) {
  return withCenter(handle, &Center::sendBroadcastData, data, length);
}
