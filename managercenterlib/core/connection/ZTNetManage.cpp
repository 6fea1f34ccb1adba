#include "core/connection/ZTNetManage.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/connection/HandleRegistry.h"
#include "core/protocol/Grammar.h"
#include "core/protocol/ZTServerRequest.h"
#include "core/support/Bytes.h"
#include "core/support/Diagnostic.h"
#include "core/support/HeapHeld.h"
#include "core/support/Text.h"
#include "core/support/Time.h"
#include "platform/Heap.h"

namespace korvu {
namespace {

using platform::Io;
using platform::Socket;

constexpr std::chrono::seconds kConnectLimit(20);
constexpr std::chrono::seconds kSendLimit(20);
constexpr int kAnswerLimitSeconds = 20;
constexpr int kPendingLimitSeconds = 60;
constexpr std::size_t kReadBytes = 64 * 1024;
// A whole number of the cipher's 8-byte blocks.
constexpr std::size_t kDecipherBytes = std::size_t{1} << 20;
// Giving the heap back walks every heap of the process, the host's too. That is worth it only once
// the reading has held this much of it at once, all of which is free by then.
constexpr std::size_t kWorthGivingBack = std::size_t{64} << 20;

// The host's buffer is only known to hold the text, so nothing is written beyond its terminator.
void copyOut(char* buffer, std::string_view text) { buffer[text.copy(buffer, text.size())] = '\0'; }

}  // namespace

bool ZTNetManage::isAlive(void* handle) { return HandleRegistry::getInstance().contains(handle); }

void ZTNetManage::onLoginResult(bool ok) {
  if (ok) {
    setState(kStateLoggedIn);
  } else {
    requestStop();
  }
}

void ZTNetManage::requestStop() noexcept {
  const LockGuard guard(&lock_);
  stopped_ = true;
  if (socket_) socket_->interrupt();
  for (const ZTCSeq& request : pending_) {
    if (request.answer) request.answer->setResult(false, false);
  }
  if (beingAnswered_) beingAnswered_->setResult(false, false);
}

void ZTNetManage::stopRunning() noexcept {
  stoppedByHost_ = true;
  requestStop();
}

void ZTNetManage::notifyStopped() const {
  if (const auto callback = stoppedCallback_.get(); callback && !stoppedByHost_) callback();
}

// ---- Settings ----

void ZTNetManage::setServerAddress(std::string_view host, int port) {
  // Resolved here, on the host's thread: a stop could not interrupt the name service.
  std::string kept(cutText(host, kHostSize - 1));
  const auto address = kept == host ? platform::resolveHost(kept) : std::nullopt;

  const LockGuard guard(&lock_);
  host_ = std::move(kept);
  port_ = port;
  server_.reset();
  if (address) server_ = {*address, static_cast<std::uint16_t>(port)};
}

void ZTNetManage::getServerAddress(char* host, int* port) const {
  const LockGuard guard(&lock_);
  copyOut(host, host_);
  *port = port_;
}

std::optional<platform::Endpoint> ZTNetManage::getServerEndpoint() const {
  const LockGuard guard(&lock_);
  return server_;
}

int ZTNetManage::setUserAndPassword(std::string_view user, std::string_view passwd) {
  if (user.size() >= kUserNameSize || passwd.size() >= kPasswordSize || hasLineBreak(user) ||
      hasLineBreak(passwd)) {
    return kResultInvalid;
  }
  const LockGuard guard(&lock_);
  storeText(currentUser_.name, user);
  storeText(currentUser_.pw, passwd);
  return kResultOk;
}

void ZTNetManage::getUserAndPassword(char* user, char* passwd) const {
  const ZTUser current = getCurrentUser();
  copyOut(user, fieldText(current.name));
  copyOut(passwd, fieldText(current.pw));
}

ZTUser ZTNetManage::getCurrentUser() const {
  const LockGuard guard(&lock_);
  return currentUser_;
}

int ZTNetManage::setCurrentUser(const ZTUser* user) {
  if (!user) return kResultInvalid;
  ZTUser copy = *user;
  const LockGuard guard(&lock_);
  // Earlier arrays stay in the store: the host may still be looking at them.
  userArrays_.duplicate(copy.terminalIds, copy.terminalCount);
  userArrays_.duplicate(copy.captureIds, copy.captureCount);
  userArrays_.duplicate(copy.micIds, copy.micCount);
  userArrays_.duplicate(copy.fireIds, copy.fireCount);
  currentUser_ = copy;
  return kResultOk;
}

int ZTNetManage::updateCurrentUser(const ZTUser* user) {
  const LockGuard guard(&lock_);
  if (!user || fieldText(user->name) != fieldText(currentUser_.name)) return kResultInvalid;
  return setCurrentUser(user);
}

// ---- The socket ----

int ZTNetManage::connect() {
  closeSocket();
  const auto socket = Socket::open(Socket::Protocol::kTcp);
  std::optional<platform::Endpoint> server;
  {
    // Published before it connects, so that a stop can interrupt it.
    const LockGuard guard(&lock_);
    socket_ = socket;
    if (!stopped_) server = server_;
  }
  if (!socket || !server || socket->connect(*server, platform::after(kConnectLimit)) != Io::kDone) {
    requestStop();
    return kResultInvalid;
  }
  socket->setOption(Socket::Option::kKeepAlive, 1);
  readBuffer_.resize(kReadBytes);

  const LockGuard guard(&lock_);
  connected_ = true;
  return kResultOk;
}

int ZTNetManage::closeSocket() noexcept {
  const LockGuard guard(&lock_);
  connected_ = false;
  // A sender may still hold it. It is woken, and the descriptor closes when it lets go.
  if (const auto socket = std::exchange(socket_, nullptr)) socket->interrupt();
  return kResultOk;
}

std::shared_ptr<Socket> ZTNetManage::connectedSocket() const {
  const LockGuard guard(&lock_);
  return connected_ ? socket_ : nullptr;
}

bool ZTNetManage::encipher(const char* source, char* target, int length) const {
  if (!source || !target || length < 0) return false;
  if (source != target) std::memcpy(target, source, static_cast<std::size_t>(length));
  return true;
}

bool ZTNetManage::decipher(const char* source, char* target, int length) const {
  return ZTNetManage::encipher(source, target, length);
}

// ---- Sending ----

int ZTNetManage::sendAndRegister(std::string_view text, RequestType requestType) {
  return submit(text, {0, requestType, 0, nullptr, {}}, Turn::kRegardless);
}

int ZTNetManage::postRequest(std::string_view text, RequestType requestType) {
  return submit(text, {0, requestType, 0, nullptr, {}}, Turn::kWhenFree);
}

int ZTNetManage::sendRequest(std::string_view text, RequestType requestType,
                             AcceptedHook onAccepted) {
  const auto answer = std::make_shared<ZTMgrMsg>();
  const int sent =
      submit(text, {0, requestType, 0, answer, std::move(onAccepted)}, Turn::kWhenFree);
  if (sent != kResultOk) return sent;
  // The run thread is the one that would have to read the answer.
  if (isRunThread()) return kResultNoAnswer;
  // The server's time begins once the request is out, however long it waited for its turn.
  return waitForAnswer(*answer, endOfSecond(nowSeconds() + kAnswerLimitSeconds));
}

int ZTNetManage::waitForAnswer(ZTMgrMsg& answer, platform::Deadline deadline) {
  answer.waitUntil(deadline);
  if (!answer.isAnswered()) return kResultNoAnswer;
  return answer.getResult() ? kResultOk : kResultRefused;
}

// The request is registered before it is sent, as its answer can overtake the end of the send.
int ZTNetManage::submit(std::string_view text, ZTCSeq request, Turn turn) {
  if (text.empty()) return kResultInvalid;
  ZTServerRequest header;
  header.parseCSeq(text);
  const int cseq = request.cseq = header.getCSeq();
  request.sentAt = nowSeconds();
  {
    const LockGuard guard(&lock_);
    if (stopped_ || !connected_) return kResultNoAnswer;
    if (turn == Turn::kWhenFree) {
      expirePending();
      if (!pending_.empty()) return kResultBusy;
    }
    pending_.push_back(std::move(request));
  }
  const auto withdraw = [&] {
    const LockGuard guard(&lock_);
    pending_.remove_if([&](const ZTCSeq& entry) { return entry.cseq == cseq; });
  };
  try {
    if (sendFrame(text) == kResultOk) return kResultOk;
  } catch (...) {
    withdraw();
    throw;
  }
  withdraw();
  return kResultNoAnswer;
}

void ZTNetManage::expirePending() {
  if (!pending_.empty() && pending_.front().sentAt + kPendingLimitSeconds < nowSeconds()) {
    pending_.pop_front();
  }
}

void ZTNetManage::dropPending(RequestType requestType) {
  const LockGuard guard(&lock_);
  pending_.remove_if([&](const ZTCSeq& entry) { return entry.requestType == requestType; });
}

int ZTNetManage::sendFrame(std::string_view text) {
  const auto socket = connectedSocket();
  if (!socket || !std::in_range<int>(text.size())) return kResultInvalid;
  const auto length = static_cast<int>(text.size());
  std::string frame(sizeof length + text.size(), '\0');
  storeLittleEndian(frame.data(), length);
  encipher(text.data(), frame.data() + sizeof length, length);

  const LockGuard guard(&sendLock_);
  const platform::Transfer sent = socket->send(frame, platform::after(kSendLimit));
  if (sent.status == Io::kDone) return kResultOk;
  // Nothing can follow half a frame. After an error the run thread still gets to dispatch what has
  // arrived, and then meets the end of the stream.
  if (sent.status == Io::kTimedOut) {
    socket->interrupt();
  } else if (sent.status == Io::kFailed && sent.bytes > 0) {
    socket->shutdown();
  }
  return kResultInvalid;
}

int ZTNetManage::replyOk(std::string_view received) { return reply(grammar::kOkLine, received); }

int ZTNetManage::replyError(std::string_view received) {
  return reply(grammar::kErrorLine, received);
}

int ZTNetManage::reply(std::string_view startLine, std::string_view received) {
  const std::size_t start = received.find(grammar::kCSeq);
  if (start == std::string_view::npos) return kResultInvalid;
  const std::string_view line =
      received.substr(start, received.find_first_of(grammar::kLineEnd, start) - start);
  return sendFrame(std::string(startLine).append(line).append(grammar::kHeaderEnd));
}

// ---- Receiving ----

// One read at a time, so that no flood can keep the run loop from its timers and its stop flag.
void ZTNetManage::receive(platform::Deadline deadline) {
  const auto socket = connectedSocket();
  if (!socket) return;
  const platform::Transfer read = socket->receive(readBuffer_, deadline);
  streamEnded_ = read.status != Io::kDone && read.status != Io::kTimedOut;
  frames_.append({readBuffer_.data(), read.bytes});

  while (const auto payload = frames_.next()) {
    const std::optional<std::string_view> text = decipherText(*payload);
    if (!text) return;
    // Into room made once for all of it, a piece at a time, so that a stop need not wait for all
    // of it.
    splitter_.expect(text->size());
    for (std::size_t done = 0; done < text->size(); done += kDecipherBytes) {
      if (stopped_) return;
      splitter_.append(text->substr(done, kDecipherBytes));
    }
  }
}

// A long frame is deciphered a piece at a time, so that a stop need not wait for all of it. Its
// text ends at its first NUL, and what follows is left as it came.
std::optional<std::string_view> ZTNetManage::decipherText(std::span<char> payload) const {
  for (std::size_t done = 0; done < payload.size(); done += kDecipherBytes) {
    if (stopped_) return std::nullopt;
    const std::size_t piece = std::min(kDecipherBytes, payload.size() - done);
    decipher(payload.data() + done, payload.data() + done, static_cast<int>(piece));
    const std::size_t end = std::string_view(payload.data() + done, piece).find('\0');
    if (end != std::string_view::npos) return std::string_view(payload.data(), done + end);
  }
  return std::string_view(payload.data(), payload.size());
}

int ZTNetManage::splitMessages() {
  while (!stopped_) {
    const auto message = splitter_.next();
    if (!message) break;
    if (message->dropped) {
      printDiagnostic(message->dropped);
      continue;
    }
    dispatchMessage(message->text);
  }
  // What a body took is free once its callbacks have returned, but the heap may keep it.
  releaseHeapIfMuchIsLeft();
  const char* error = splitter_.error() ? splitter_.error() : frames_.error();
  if (error) printDiagnostic(error);
  if (error || streamEnded_) requestStop();
  return splitter_.isWaitingForBody() ? 0 : -1;
}

// What the host's heap holds is none of the library's business: only what the library made counts.
// A stop is not kept waiting for the heap, and what the stopped reading held is let go, rather than
// be given back by another handle in the midst of its own reading; what the other handles' readings
// held is left for them.
void ZTNetManage::releaseHeapIfMuchIsLeft() {
  if (stopped_) {
    dropHeapHeldByThisThread();
  } else if (takeMostHeapHeld() >= kWorthGivingBack) {
    platform::releaseFreeHeap();
  }
}

MessageClass ZTNetManage::classifyMessage(std::string_view message) {
  while (message.starts_with(grammar::kLineEnd)) message.remove_prefix(grammar::kLineEnd.size());
  const std::string_view startLine = message.substr(0, message.find(grammar::kLineEnd));
  constexpr std::pair<std::string_view, MessageClass> kMarks[] = {
      {"MZR/1.0 200 OK", MessageClass::kOk},
      {"MZR/1.0 400 Error", MessageClass::kError},
      {"SET", MessageClass::kSet},
      {"DELETE", MessageClass::kDelete},
  };
  for (const auto& [mark, messageClass] : kMarks) {
    if (startLine.find(mark) != std::string_view::npos) return messageClass;
  }
  return MessageClass::kUnknown;
}

int ZTNetManage::matchResponse(int cseq, bool ok, const MessageBody& body) {
  ZTCSeq request;
  {
    const LockGuard guard(&lock_);
    const auto match = std::find_if(pending_.begin(), pending_.end(),
                                    [&](const ZTCSeq& entry) { return entry.cseq == cseq; });
    if (match == pending_.end()) return kResultInvalid;
    request = std::move(*match);
    pending_.erase(match);
    beingAnswered_ = request.answer;
  }
  onRequestDone(request.requestType, ok, body);
  if (ok && request.onAccepted) request.onAccepted();
  // A result of 0 promises that the callbacks have run, and a stop has silenced them.
  if (request.answer) request.answer->setResult(ok, !stopped_);
  return kResultOk;
}

}  // namespace korvu
