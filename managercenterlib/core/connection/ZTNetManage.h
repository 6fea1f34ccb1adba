#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/connection/ZTMgrMsg.h"
#include "core/protocol/FrameReader.h"
#include "core/protocol/MessageBody.h"
#include "core/protocol/MessageSplitter.h"
#include "core/protocol/RequestType.h"
#include "core/support/Callback.h"
#include "core/support/Owned.h"
#include "core/support/RecursiveLock.h"
#include "korvu/korvu.h"
#include "platform/Socket.h"

namespace korvu {

/// Runs on the run thread once a "200 OK" answer has been through every manager, before the waiting
/// thread is released and before any later message. A late answer runs it too, so it must own what
/// it writes to.
using AcceptedHook = std::function<void()>;

/// A request that has been sent and not yet answered.
struct ZTCSeq {
  int cseq = 0;
  RequestType requestType{};
  std::int64_t sentAt = 0;           ///< In nowSeconds().
  std::shared_ptr<ZTMgrMsg> answer;  ///< Null when nobody waits.
  AcceptedHook onAccepted;
};

enum class MessageClass { kUnknown = -1, kOk, kError, kSet, kDelete };

/// One TCP connection to the server: its frames, its request numbers, and the matching of answers
/// to requests. It is used for one run only. What a message means is the derived class's business.
///
/// Unless a member says otherwise, any thread may call it.
class ZTNetManage {
 public:
  virtual ~ZTNetManage() = default;

  static bool isAlive(void* handle);

  /// The run thread's whole work.
  virtual void run() noexcept = 0;

  // For the run thread.
  virtual void enterLoginState() {}
  virtual void onLoginResult(bool ok);
  virtual int sendLogin() = 0;
  virtual int reservedOperation() = 0;
  int connect();

  /// Sets the stop flag and ends every connect, send and wait.
  virtual void requestStop() noexcept;
  /// The host's stop, which the stopped callback does not report.
  void stopRunning() noexcept;
  bool isStopped() const { return stopped_; }
  /// For work that must end on a stop, such as reading a long list.
  const std::atomic<bool>& stopFlag() const { return stopped_; }
  KorvuConnectionState getState() const { return state_; }
  void setStoppedCallback(KorvuEventCallback callback) { stoppedCallback_.setUnlessNull(callback); }

  bool isRunThread() const { return runThread_ == platform::currentThreadId(); }
  /// Whether the run cannot end before the calling thread has moved on.
  virtual bool ownsCurrentThread() const { return isRunThread(); }

  void setServerAddress(std::string_view host, int port);
  /// `host` holds kHostSize bytes.
  void getServerAddress(char* host, int* port) const;
  /// Nothing when the host text did not resolve.
  std::optional<platform::Endpoint> getServerEndpoint() const;

  /// -1, with nothing stored, for a text that does not fit its field or has a line break.
  int setUserAndPassword(std::string_view user, std::string_view passwd);
  void getUserAndPassword(char* user, char* passwd) const;
  /// Its id arrays last as long as the connection.
  ZTUser getCurrentUser() const;
  int setCurrentUser(const ZTUser* user);
  /// Takes the record only when it has the current user's name.
  int updateCurrentUser(const ZTUser* user);

  void setTalkback(bool isTalkback) { talkback_ = isTalkback; }
  void setTalkbackId(int id) { talkbackId_ = id; }
  bool isTalkback() const { return talkback_; }
  int getTalkbackId() const { return talkbackId_; }

  int nextCSeq() { return nextCSeq_++; }

  // Each gives a KorvuResult, and -1 for an empty text.
  /// Sends even while another request is pending, and does not wait.
  int sendAndRegister(std::string_view text, RequestType requestType);
  int postRequest(std::string_view text, RequestType requestType);
  int postKeepAlive(std::string_view text) { return postRequest(text, RequestType::kKeepAlive); }
  int sendRequest(std::string_view text, RequestType requestType, AcceptedHook onAccepted = {});

  /// Answers a received message that has a CSeq. 0 or -1.
  int replyOk(std::string_view received);
  int replyError(std::string_view received);

  /// By the start line alone: a body or a header value may hold any text.
  static MessageClass classifyMessage(std::string_view message);

  void lock() const { lock_.lock(); }
  void unlock() const { lock_.unlock(); }

 protected:
  virtual bool encipher(const char* source, char* target, int length) const;
  virtual bool decipher(const char* source, char* target, int length) const;

  // The rest is for the run thread.
  virtual void dispatchMessage(std::string_view message) = 0;
  virtual void onRequestDone(RequestType, bool /*ok*/, const MessageBody&) {}

  void adoptRunThread() { runThread_ = platform::currentThreadId(); }
  void setState(KorvuConnectionState state) { state_ = state; }

  /// Waits for bytes, reads once, and queues the text of the frames that are now whole.
  void receive(platform::Deadline deadline);
  /// The text of a frame's payload, deciphered in place; nothing on a stop.
  std::optional<std::string_view> decipherText(std::span<char> payload) const;
  /// Dispatches every whole message in the queued text, then stops the run if nothing more can
  /// come. 0 when it is left waiting for body bytes, -1 when for the end of a header.
  int splitMessages();
  void resetSplitter() { splitter_.reset(); }
  /// The bytes that the queue of received text has room for.
  std::size_t textRoom() const { return splitter_.room(); }

  /// -1 when no request with that CSeq is pending.
  int matchResponse(int cseq, bool ok, const MessageBody& body);
  void dropPending(RequestType requestType);

  int closeSocket() noexcept;
  void notifyStopped() const;

 private:
  enum class Turn { kWhenFree, kRegardless };

  int submit(std::string_view text, ZTCSeq request, Turn turn);
  void expirePending();
  int sendFrame(std::string_view text);
  static int waitForAnswer(ZTMgrMsg& answer, platform::Deadline deadline);
  int reply(std::string_view startLine, std::string_view received);
  std::shared_ptr<platform::Socket> connectedSocket() const;
  /// Gives the heap back once the messages read since it was last asked have held much of it.
  void releaseHeapIfMuchIsLeft();

  // Never held during a send, a wait or a callback.
  mutable RecursiveLock lock_;
  // Guarded by lock_.
  std::string host_;
  int port_ = 0;
  std::optional<platform::Endpoint> server_;
  std::shared_ptr<platform::Socket> socket_;
  bool connected_ = false;
  std::list<ZTCSeq> pending_;
  std::shared_ptr<ZTMgrMsg> beingAnswered_;  // Out of pending_, but its thread still waits.
  ZTUser currentUser_ = korvuNewUser();
  ArrayStore userArrays_;

  // Keeps frames from interleaving. Its holder gives up at the send's deadline, or on a stop.
  RecursiveLock sendLock_;

  // The run thread's alone.
  std::vector<char> readBuffer_;
  FrameReader frames_;
  MessageSplitter splitter_{&stopped_};
  bool streamEnded_ = false;

  std::atomic<int> nextCSeq_ = 1;
  std::atomic<KorvuConnectionState> state_ = kStateCreated;
  std::atomic<bool> stopped_ = false;
  std::atomic<bool> stoppedByHost_ = false;
  std::atomic<platform::ThreadId> runThread_ = 0;
  std::atomic<bool> talkback_ = false;
  std::atomic<int> talkbackId_ = 0;
  Callback<KorvuEventCallback> stoppedCallback_;
};

}  // namespace korvu
