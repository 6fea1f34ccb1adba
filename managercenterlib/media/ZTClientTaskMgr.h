#pragma once

#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/support/Diagnostic.h"
#include "core/support/RecursiveLock.h"
#include "core/support/ZTUdpSocket.h"
#include "managers/ZTTaskBaseManage.h"
#include "media/MediaOwner.h"
#include "media/SessionOwner.h"
#include "media/ZTClientFec.h"
#include "media/ZTPlaySession.h"
#include "media/ZTSession.h"

namespace korvu {

/// An open call for help.
struct ZTClientSeekAction {
  enum class State { kHelp, kHelped, kHelpOk };
  State state = State::kHelp;
};

/// Carries out the server's media orders. Three run independently: the client task's stream, the
/// microphone, and the player of broadcasts.
///
/// Any thread may call it, from inside any of its callbacks too. Its lock is never held during a
/// callback, a request, a send, or the opening of a channel or a source.
class ZTClientTaskMgr : public ZTTaskBaseManage, public SessionOwner {
 public:
  explicit ZTClientTaskMgr(MediaOwner& owner);
  ~ZTClientTaskMgr() override;

  // Null switches a callback off.
  void setStateCallback(KorvuMediaStateCallback callback) { stateCallback_.set(callback); }
  void setFileIndexCallback(KorvuFileIndexCallback callback) { fileIndexCallback_.set(callback); }
  void setSeekCallback(KorvuSeekCallback callback) { seekCallback_.set(callback); }
  void setPcmCallback(KorvuPcmCallback callback) { pcmCallback_.set(callback); }

  void setServerAddress(std::string host);
  /// Takes a deep copy, for the next order. A running session keeps the task it started with.
  void setTask(const MZRTask& task);

  /// Ends the client task's stream. It waits for no thread, yet nothing is sent once it has
  /// returned.
  void stopAll() noexcept;
  /// Likewise ends every stream, and refuses to start another.
  void stopForGood() noexcept;
  /// After stopForGood(), by the run thread.
  void stopPlaySession();
  void joinSessions() noexcept;
  bool ownsCurrentThread() const;

  // Steering the client task's stream: -1 without one.
  int resumeMedia() { return steer(&ZTSession::resume); }
  int pauseMedia() { return steer(&ZTSession::pause); }
  int playFileAt(int index) { return steer(&ZTSession::playFileAt, index); }
  int playFilePath(const char* path) { return steer(&ZTSession::openFilePath, path); }
  int nextFile() { return steer(&ZTSession::nextFile); }
  int previousFile() { return steer(&ZTSession::previousFile); }
  int selectFileAt(int index) { return steer(&ZTSession::selectFile, index); }

  // Each gives an empty text when the action's state leaves nothing to send.
  std::string buildSeekOk(int id, int cseq) const;
  std::string buildSeekCancel(int id, int cseq) const;
  std::string buildSeekHelp(int id, int cseq);
  void removeSeekAction(int id);

  static std::string buildAppSessionReadNext(int cseq);
  static std::string buildAppSessionNext(int cseq);
  static std::string buildAppSessionPlay(int cseq);
  static std::string buildAppSessionPause(int cseq);

  virtual void setCaptureTarget(const char* host, int port) { fec_.setTarget(host, port); }
  int feedFecEncoder(const char* data, int len) { return fec_.feedFecEncoder(data, len); }

  int sendMediaData(const char* data, int len, const ZTSession* sender) override;
  int sendTalkData(const char* data, int len, const ZTSession* sender) override;
  void notifyFileIndex(int index, const ZTSession& sender) override;
  int requestReadNext() override { return owner_.requestAppSessionReadNext(); }
  int requestNext() override { return owner_.requestAppSessionNext(); }
  void resetFecEncoder(int symbolSize, int /*totalBytes*/) override {
    fec_.resetFecEncoder(symbolSize);
  }
  int onAudioPacket(const unsigned char* adpcm, int len) override;

  void onServerSetData(std::string_view data, const MessageBody& body) override;

 protected:
  bool hasCapturePort() const;

 private:
  /// What an order says of its stream. An attribute that it leaves out keeps its last value.
  struct StreamSettings {
    void read(const XmlReader& order);

    /// Below 1, the order is to stop. Kept whole, so that no number beyond a port wraps into one.
    std::int64_t port = 0;
    int format = 0;
    int sampleRate = 32000;
  };

  /// A stream's place.
  struct Slot {
    std::shared_ptr<ZTUdpSocket> channel;
    std::shared_ptr<ZTSession> session;
    bool isStarted = false;  ///< Until then the session can be stopped, but not steered.
    bool isTask = false;     ///< It was ordered for the client task, rather than by "CAPTURE".
  };

  std::int32_t taskType(const MZRTask& task) const override { return task.type; }

  // The handlers of pushes run on the run thread.
  void onClientTaskPush(const XmlReader& order);
  void onCapturePush(const XmlReader& order);
  void onBroadcastPush(const XmlReader& order);
  void onAudioDataPush(const XmlReader& order);
  void onSeekPush(const XmlReader& event);

  StreamSettings readCaptureOrder(const XmlReader& order);
  void startMediaSession(const XmlReader& order, std::int64_t port, const MZRTask& task,
                         bool isTask);
  bool startPlaySession(int port, int sampleRate);
  void closeSessionAndChannel(Slot& slot) noexcept;
  void stopTalkSession() noexcept { vacate(talk_); }
  void vacate(Slot& slot) noexcept;
  void forgetEndedSessions();

  std::shared_ptr<ZTSession> mediaSession() const;
  int send(const Slot& slot, const char* data, int len, const ZTSession* sender);

  template <class... Arguments>
  int steer(int (ZTSession::*operation)(Arguments...), Arguments... arguments) {
    const auto session = mediaSession();
    return session ? (*session.*operation)(arguments...) : kResultInvalid;
  }

  MediaOwner& owner_;
  ZTClientFec fec_;
  ThrottledPrinter shortSends_;
  Callback<KorvuMediaStateCallback> stateCallback_;
  Callback<KorvuFileIndexCallback> fileIndexCallback_;
  Callback<KorvuSeekCallback> seekCallback_;
  Callback<KorvuPcmCallback> pcmCallback_;

  // The run thread's alone.
  StreamSettings broadcast_;
  std::unique_ptr<ZTPlaySession> playSession_;

  mutable RecursiveLock lock_;
  // Guarded by lock_.
  std::string serverAddress_;
  OwnedTask task_;
  StreamSettings capture_;  // Shared by "ClientTask" and "CAPTURE".
  Slot media_;
  Slot talk_;
  bool stoppedForGood_ = false;
  // Every session whose thread has not been joined, in a slot or not. Only the run thread changes
  // it.
  std::list<std::shared_ptr<ZTSession>> sessions_;
  std::vector<platform::ThreadId> threadsInFileIndexCallback_;
  std::map<int, ZTClientSeekAction> seekActions_;
};

}  // namespace korvu
