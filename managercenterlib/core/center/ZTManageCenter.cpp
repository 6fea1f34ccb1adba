#include "core/center/ZTManageCenter.h"

#include "core/protocol/ZTServerRequest.h"
#include "core/support/Diagnostic.h"
#include "core/support/Guarded.h"
#include "platform/System.h"

namespace korvu {
namespace {

constexpr char kKeyVariable[] = "KORVU_CIPHER_KEY";
constexpr char kDefaultKey[] = "Wq7rTz5mKp2xNv8d";
constexpr int kCipherRounds = 16;
constexpr bool kCipherIsBigEndian = true;

}  // namespace

std::shared_ptr<ZTManageCenter> ZTManageCenter::create() {
  const std::string key = platform::environmentVariable(kKeyVariable).value_or(kDefaultKey);
  if (key.size() == TeaCipher::kKeyBytes) return std::make_shared<ZTManageCenter>(key.c_str());
  printDiagnostic(std::string(kKeyVariable) + " must be 16 bytes long");
  return nullptr;
}

ZTManageCenter::ZTManageCenter(const char* key) : cipher_(key, kCipherRounds, kCipherIsBigEndian) {}

// In the order of every fan-out, and so of the host's callbacks.
ZTManageCenter::Managers ZTManageCenter::createMembers() {
  return std::to_array<ZTBaseMgr*>({&terminals_,      &mics_,          &caps_,
                                    &broadcasts_,     &fires_,         &regions_,
                                    &switchPowers_,   &users_,         &levels_,
                                    &playTasks_,      &ampTasks_,      &powerTasks_,
                                    &touchPlayTasks_, &touchAmpTasks_, &touchPowerTasks_,
                                    &quickTasks_,     &schemes_,       &log_,
                                    &mediaFiles_,     &cascade_,       &serverConfig_,
                                    &backup_,         &ftp_,           &mapsItems_,
                                    &clientTasks_,    &callStrategies_});
}

// ---- The run ----

void ZTManageCenter::run() noexcept {
  guarded([this] {
    resetRunState();
    while (!isStopped()) {
      handler_->handle();
      receive(handler_->nextDeadline());
      splitMessages();
    }
  });
  closeConnection();
  guarded([this] { clientTasks_.stopPlaySession(); });
  guarded([this] { notifyStopped(); });
  clientTasks_.joinSessions();
}

// The stop flag stays as it is: the host may have set it already.
void ZTManageCenter::resetRunState() {
  adoptRunThread();
  handler_ = &connectHandler_;
  loginHandler_.reset();
  setState(kStateLoggingIn);
}

void ZTManageCenter::closeConnection() noexcept {
  requestStop();
  setState(kStateClosed);
  closeSocket();
}

void ZTManageCenter::enterLoginState() {
  setState(kStateLoggingIn);
  handler_ = &loginHandler_;
}

void ZTManageCenter::onLoginResult(bool ok) {
  if (!ok) return;  // The login handler stays, and tries again.
  dropPending(RequestType::kLogin);
  keepAliveHandler_.reset();
  handler_ = &keepAliveHandler_;
  setState(kStateLoggedIn);
}

// The flag is set first: once a callback has been silenced, its request must not give 0.
void ZTManageCenter::requestStop() noexcept {
  ZTNetManage::requestStop();
  for (ZTBaseMgr* manager : managers_) manager->silence();
  clientTasks_.stopForGood();
}

bool ZTManageCenter::ownsCurrentThread() const {
  return isRunThread() || clientTasks_.ownsCurrentThread();
}

bool ZTManageCenter::encipher(const char* source, char* target, int length) const {
  if (!ZTNetManage::encipher(source, target, length)) return false;
  cipher_.encipher(target, target, length / TeaCipher::kWordBytes);
  return true;
}

bool ZTManageCenter::decipher(const char* source, char* target, int length) const {
  if (length < 1 || !ZTNetManage::decipher(source, target, length)) return false;
  cipher_.decipher(target, target, length / TeaCipher::kWordBytes);
  return true;
}

std::string ZTManageCenter::getServerHost() const {
  char host[kHostSize];
  int port = 0;
  getServerAddress(host, &port);
  return host;
}

std::string ZTManageCenter::getServerDottedAddress() const {
  const auto server = getServerEndpoint();
  return server ? platform::addressText(server->address) : "";
}

// ---- Dispatch ----

void ZTManageCenter::dispatchMessage(std::string_view message) {
  ZTServerRequest parsed;
  parsed.parse(message, &stopFlag());
  const MessageBody body(parsed.getBody(), &stopFlag());
  switch (const MessageClass messageClass = classifyMessage(message)) {
    case MessageClass::kOk:
    case MessageClass::kError:
      matchResponse(parsed.getCSeq(), messageClass == MessageClass::kOk, body);
      return;
    case MessageClass::kSet:
      if (parsed.getData().empty()) return fanOutServerSet(body);
      return fanOutServerSetData(parsed.getData(), body);
    case MessageClass::kDelete:
      return fanOutServerDelete(parsed.getType(), parsed.getId());
    case MessageClass::kUnknown:
      return;
  }
}

void ZTManageCenter::onRequestDone(RequestType requestType, bool ok, const MessageBody& body) {
  if (ok) {
    fanOutResponse(requestType, body);
  } else {
    fanOutFailure(requestType);
  }
}

// A fan-out ends on a stop: the managers that are left could each read the body afresh.
void ZTManageCenter::fanOutResponse(RequestType requestType, const MessageBody& body) {
  if (auto* handler = dynamic_cast<ZTBaseMgr*>(handler_)) handler->onResponse(requestType, body);
  for (ZTBaseMgr* manager : managers_) {
    if (!isStopped()) manager->onResponse(requestType, body);
  }
}

void ZTManageCenter::fanOutFailure(RequestType requestType) {
  if (auto* handler = dynamic_cast<ZTBaseMgr*>(handler_)) handler->onRequestFailed(requestType);
  for (ZTBaseMgr* manager : managers_) manager->onRequestFailed(requestType);
}

void ZTManageCenter::fanOutServerSetData(std::string_view data, const MessageBody& body) {
  for (ZTBaseMgr* manager : managers_) {
    if (!isStopped()) manager->onServerSetData(data, body);
  }
}

void ZTManageCenter::fanOutServerSet(const MessageBody& body) {
  for (ZTBaseMgr* manager : managers_) {
    if (!isStopped()) manager->onServerSet(body);
  }
}

void ZTManageCenter::fanOutServerDelete(std::string_view type, int id) {
  for (ZTBaseMgr* manager : managers_) manager->onServerDelete(type, id);
}

}  // namespace korvu
