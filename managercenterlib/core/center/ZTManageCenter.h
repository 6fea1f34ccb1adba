#pragma once

#include <array>
#include <functional>
#include <memory>

#include "core/center/ZTInitNetHandle.h"
#include "core/center/ZTLoginHandle.h"
#include "core/center/ZTOnlineHandle.h"
#include "core/connection/ZTNetManage.h"
#include "core/protocol/TeaCipher.h"
#include "managers/QJCallStrategyMgr.h"
#include "managers/QJTerminalMapsViewMgr.h"
#include "managers/ZTBackupMng.h"
#include "managers/ZTBroadcastManage.h"
#include "managers/ZTCaptrueManage.h"
#include "managers/ZTCascadeInfoManage.h"
#include "managers/ZTFireManage.h"
#include "managers/ZTFtpInfoMgr.h"
#include "managers/ZTLevelManage.h"
#include "managers/ZTLogManage.h"
#include "managers/ZTMediaManage.h"
#include "managers/ZTMicManage.h"
#include "managers/ZTRegionManage.h"
#include "managers/ZTSchemeManage.h"
#include "managers/ZTServerConfigManage.h"
#include "managers/ZTSwitchPowerManage.h"
#include "managers/ZTTaskBaseManage.h"
#include "managers/ZTTerminalGroupManage.h"
#include "managers/ZTTerminalManage.h"
#include "managers/ZTUserManage.h"
#include "media/ZTClientTaskMgr.h"

namespace korvu {

/// What stands behind a handle: the connection, its run loop, and one manager for each kind of
/// data.
///
/// Any thread may call the request methods. Each gives a KorvuResult and waits for its answer,
/// except those that get a list. One that adds a record stores the new id in it on 0.
class ZTManageCenter final : public ZTNetManage, private MediaOwner {
 public:
  /// With the cipher key that the environment sets. Null, after a diagnostic, when that is
  /// unusable.
  static std::shared_ptr<ZTManageCenter> create();

  /// `key` has TeaCipher::kKeyBytes bytes.
  explicit ZTManageCenter(const char* key);

  void run() noexcept override;
  void enterLoginState() override;
  void onLoginResult(bool ok) override;
  void requestStop() noexcept override;
  bool ownsCurrentThread() const override;
  int sendLogin() override { return loginHandler_.sendLogin(); }
  KorvuLoginCode getLoginCode() const { return loginHandler_.getLoginCode(); }

  // Terminals and their groups.
  int getTerminalList();
  int setTerminalVolume(int id, std::string_view type, int volume);
  int setTerminalsVolume(const unsigned* ids, int count, std::string_view type, int volume);
  int setTerminalPower(int id, std::string_view type, int power);
  int renameTerminal(int id, std::string_view type, std::string_view name);
  int deleteTerminal(int id, std::string_view type);
  int setTerminalDefaultPower(int id, std::string_view type, int power);
  int setTerminalDefaultVolume(int id, std::string_view type, int volume);
  int updateTerminal(const ZTTerminal& terminal);
  /// Sent even while another request is pending; does not wait.
  int getTerminalGroups();
  int saveTerminalGroups(const ZTTerminalGroup* tree);
  int parseTerminalGroups(std::string_view body);

  // Microphones, capture points, fire alarms and mains switches.
  int getMicList();
  int getMicById(int id);
  int updateMic(const ZTMic& mic);
  int renameMic(int id, std::string_view name);
  int deleteMic(int id);
  int setMicAlarm(const ZTMicAlarm& alarm);
  int sendMicBroadcast(int micId, const unsigned* termIds, int count);
  int sendMicCall(int micId, int calledId);
  int getCapList();
  int renameCap(int id, std::string_view name);
  int deleteCap(int id);
  int updateCap(const ZTCap& cap);
  int getFireList();
  int getFireById(int id);
  int deleteFire(int id);
  int renameFire(int id, std::string_view name);
  int updateFire(const ZTFire& fire);
  int getSwitchPowerList();
  int deleteSwitchPower(int id);
  int renameSwitchPower(int id, std::string_view name);
  int updateSwitchPower(const ZTSwitchPower& device);

  // Users, regions, call strategies, map items, broadcasts and levels.
  int getUserList();
  int addUser(ZTUser& user);
  int updateUser(const ZTUser& user);
  int deleteUser(int id);
  int getRegionList();
  int addRegion(ZTRegion& region);
  int updateRegion(const ZTRegion& region);
  int deleteRegion(int id);
  int getCallStrategyList();
  int addCallStrategy(QJCallStrategy& strategy);
  int updateCallStrategy(const QJCallStrategy& strategy);
  int deleteCallStrategy(int id);
  /// Unlike the other lists, this one waits.
  int getMapsItemList();
  int addMapsItem(QJTerminalMapsViewItem& item);
  int updateMapsItem(const QJTerminalMapsViewItem& item);
  int deleteMapsItem(int id);
  int getBroadcastList();
  int getBroadcastById(int id);
  int updateBroadcast(const ZTBroadcast& broadcast);
  int deleteBroadcast(int id);
  int getLevelList();
  int saveLevelList(const std::list<ZTLevel>& levels);

  // Schemes. `kind` is a SchemeType.
  int getSchemeList(int kind);
  int addScheme(ZTScheme& scheme, int kind);
  int updateScheme(const ZTScheme& scheme, int kind);
  int toggleSchemeStatus(ZTScheme& scheme, int kind);
  int deleteScheme(const ZTScheme& scheme, int kind);

  // The server machine. Of these only the service log does not wait.
  int getNetworkSettings();
  int setNetworkSettings(const ZTNetworkSettings& settings);
  int getServerDateTime();
  int setServerDateTime(std::int64_t time);
  int getMediaDir();
  int setMediaDir(std::string_view directory);
  int getDirectory(std::string_view directory);
  int getStorageInfo();
  int formatStorage(std::string_view device);
  int restartServer();
  int getMachineName();
  /// On 0, `*out` is the caller's to free().
  int getServerName(char** out);
  int setMachineName(std::string_view name);
  int getCascadeServer();
  int setCascadeServer(const ZTCascadeInfo& server);
  int getUpperServer();
  int setUpperServer(const ZTCascadeInfo& server);
  int copyMediaFile(std::string_view src, std::string_view dst);
  int moveMediaFile(std::string_view src, std::string_view dst);
  int backupServer(std::string_view fileName);
  int recoverServer(std::string_view fileName);
  int getFtpUser();
  int getServiceLog();

  // Tasks. Every family has the same nine methods: getAmpTaskList, addQuickTask, and so on. Getting
  // one task does not wait.
#define KORVU_TASK_METHODS(X, family)                                                         \
  int get##X##List() { return getTaskList(family); }                                          \
  int get##X##ById(int id) { return getTaskById(family, id); }                                \
  int add##X(MZRTask& task) { return addTask(family, task); }                                 \
  int start##X(const MZRTask& task) { return startTask(family, task); }                       \
  int stop##X(const MZRTask& task) { return stopTask(family, task); }                         \
  int update##X(MZRTask& task) { return updateTask(family, task); }                           \
  int update##X##Terminals(const MZRTask& task) { return updateTaskTerminals(family, task); } \
  int delete##X(int id) { return deleteTask(family, id); }                                    \
  void set##X##Callbacks(auto... all) { family.setCallbacks(all...); }

  KORVU_TASK_METHODS(PlayTask, playTasks_)
  KORVU_TASK_METHODS(AmpTask, ampTasks_)
  KORVU_TASK_METHODS(PowerTask, powerTasks_)
  KORVU_TASK_METHODS(TouchPlayTask, touchPlayTasks_)
  KORVU_TASK_METHODS(TouchAmpTask, touchAmpTasks_)
  KORVU_TASK_METHODS(TouchPowerTask, touchPowerTasks_)
  KORVU_TASK_METHODS(QuickTask, quickTasks_)
#undef KORVU_TASK_METHODS
  int pausePlayTask(const MZRTask& task);
  int resumePlayTask(const MZRTask& task);

  // The client task and calls for help.
  int startClientTask(MZRTask& task);
  /// Stops the sound first, even for a null task.
  int stopClientTask(const MZRTask* task);
  int seekOk(int id);
  int seekCancel(int id);
  int seekHelp(int id);
  int requestAppSessionReadNext() override;
  int requestAppSessionNext() override;
  int requestAppSessionPlay();
  int requestAppSessionPause();

  // The client task's stream. These send no request of their own.
  int resumeClientMedia() { return clientTasks_.resumeMedia(); }
  int pauseClientMedia() { return clientTasks_.pauseMedia(); }
  int playClientMediaFileId(int index) { return clientTasks_.playFileAt(index); }
  int playClientMediaFile(const char* path) { return clientTasks_.playFilePath(path); }
  int nextClientMediaFile() { return clientTasks_.nextFile(); }
  int previousClientMediaFile() { return clientTasks_.previousFile(); }
  int selectClientMediaFile(int index) { return clientTasks_.selectFileAt(index); }
  int sendCaptureData(const char* data, int len) {
    return clientTasks_.sendMediaData(data, len, nullptr);
  }
  int sendBroadcastData(const char* data, int len) { return sendCaptureData(data, len); }

  // Callbacks. Each takes what its manager's setter takes.
  void setTerminalCallbacks(auto... all) { terminals_.setCallbacks(all...); }
  void setTerminalGroupCallbacks(auto... all) { terminalGroups_.setCallbacks(all...); }
  void setMicCallbacks(auto... all) { mics_.setCallbacks(all...); }
  void setCapCallbacks(auto... all) { caps_.setCallbacks(all...); }
  void setFireCallbacks(auto... all) { fires_.setCallbacks(all...); }
  void setSwitchPowerCallbacks(auto... all) { switchPowers_.setCallbacks(all...); }
  void setUserCallbacks(auto... all) { users_.setCallbacks(all...); }
  void setRegionCallbacks(auto... all) { regions_.setCallbacks(all...); }
  void setCallStrategyCallbacks(auto... all) { callStrategies_.setCallbacks(all...); }
  void setMapsItemCallbacks(auto... all) { mapsItems_.setCallbacks(all...); }
  void setBroadcastCallbacks(auto... all) { broadcasts_.setCallbacks(all...); }
  void setLevelCallbacks(auto... all) { levels_.setCallbacks(all...); }
  void setSchemeCallbacks(auto... all) { schemes_.setCallbacks(all...); }
  void setMediaDirCallbacks(auto... all) { serverConfig_.setMediaDirCallbacks(all...); }
  void setNetworkCallbacks(auto... all) { serverConfig_.setCallbacks(all...); }
  void setStorageInfoCallback(auto... all) { serverConfig_.setStorageInfoCallback(all...); }
  void setMachineNameCallback(auto... all) { serverConfig_.setMachineNameCallback(all...); }
  void setCascadeCallbacks(auto... all) { cascade_.setCallbacks(all...); }
  void setFtpUserCallback(auto... all) { ftp_.setCallback(all...); }
  void setServiceLogCallback(auto... all) { log_.setCallback(all...); }
  void setClientStateCallback(auto... all) { clientTasks_.setStateCallback(all...); }
  void setClientFileIndexCallback(auto... all) { clientTasks_.setFileIndexCallback(all...); }
  void setClientSeekCallback(auto... all) { clientTasks_.setSeekCallback(all...); }
  void setClientPcmCallback(auto... all) { clientTasks_.setPcmCallback(all...); }

  // Reserved: they do nothing.
  int reservedOperation() override { return 0; }
  static int emptyTextOperation(std::string_view) { return 0; }
  static int emptyValueOperation(int) { return 0; }
  static int emptyPlayTaskOperation() { return 0; }

 private:
  using Managers = std::array<ZTBaseMgr*, 26>;

  // A request is numbered, built by `build(arguments..., cseq)`, and sent.
  template <class Build, class... Arguments>
  int post(RequestType type, Build build, Arguments&&... arguments) {
    return postRequest(std::invoke(build, arguments..., nextCSeq()), type);
  }

  template <class Build, class... Arguments>
  int request(RequestType type, Build build, Arguments&&... arguments) {
    return sendRequest(std::invoke(build, arguments..., nextCSeq()), type);
  }

  /// On 0, `out` is what `read` found in a manager right after this request's own answer. It is
  /// read on the run thread, where no push and no other answer can come between.
  template <class Value, class Read, class Build, class... Arguments>
  int requestValue(Value& out, Read read, RequestType type, Build build, Arguments&&... arguments) {
    const auto value = std::make_shared<Value>();
    const int result = sendRequest(std::invoke(build, arguments..., nextCSeq()), type,
                                   [value, read] { *value = read(); });
    if (result == kResultOk) out = std::move(*value);
    return result;
  }

  int getTaskList(ZTTaskBaseManage& family);
  int getTaskById(ZTTaskBaseManage& family, int id);
  int addTask(ZTTaskBaseManage& family, MZRTask& task);
  int startTask(ZTTaskBaseManage& family, const MZRTask& task);
  int stopTask(ZTTaskBaseManage& family, const MZRTask& task);
  int updateTask(ZTTaskBaseManage& family, MZRTask& task);
  int updateTaskTerminals(ZTTaskBaseManage& family, const MZRTask& task);
  int deleteTask(ZTTaskBaseManage& family, int id);

  bool encipher(const char* source, char* target, int length) const override;
  bool decipher(const char* source, char* target, int length) const override;
  std::string getServerHost() const override;
  std::string getServerDottedAddress() const override;

  Managers createMembers();
  void resetRunState();
  void closeConnection() noexcept;
  void dispatchMessage(std::string_view message) override;
  void onRequestDone(RequestType requestType, bool ok, const MessageBody& body) override;
  void fanOutResponse(RequestType requestType, const MessageBody& body);
  void fanOutFailure(RequestType requestType);
  void fanOutServerSetData(std::string_view data, const MessageBody& body);
  void fanOutServerSet(const MessageBody& body);
  void fanOutServerDelete(std::string_view type, int id);

  const TeaCipher cipher_;

  // Each manager guards what it shares between threads.
  ZTTerminalGroupManage terminalGroups_;
  ZTTerminalManage terminals_;
  ZTMicManage mics_;
  ZTCaptrueManage caps_;
  ZTBroadcastManage broadcasts_;
  ZTFireManage fires_;
  ZTRegionManage regions_;
  ZTSwitchPowerManage switchPowers_;
  ZTUserManage users_;
  ZTLevelManage levels_;
  ZTPlayTaskManage playTasks_;
  ZTAmpTaskManage ampTasks_;
  ZTPowerTaskManage powerTasks_;
  ZTTouchPlayTaskManage touchPlayTasks_;
  ZTTouchAmpTaskManage touchAmpTasks_;
  ZTTouchPowerTaskManage touchPowerTasks_;
  ZTQuickTaskManage quickTasks_;
  ZTSchemeManage schemes_;
  ZTLogManage log_;
  ZTMediaManage mediaFiles_;
  ZTCascadeInfoManage cascade_;
  ZTServerConfigManage serverConfig_;
  ZTBackupMng backup_;
  ZTFtpInfoMgr ftp_;
  QJTerminalMapsViewMgr mapsItems_;
  ZTClientTaskMgr clientTasks_{*this};
  QJCallStrategyMgr callStrategies_;
  const Managers managers_ = createMembers();

  ZTInitNetHandle connectHandler_{*this};
  ZTLoginHandle loginHandler_{*this};
  ZTOnlineHandle keepAliveHandler_{*this};
  ZTNetState* handler_ = &connectHandler_;  // The run thread's alone.
};

}  // namespace korvu
