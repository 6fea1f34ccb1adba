#include "support/StandInServer.h"

#include <algorithm>
#include <stdexcept>

namespace korvu::test {
namespace {

constexpr std::string_view kCSeq = "CSeq: ";

thread_local bool isServerThread = false;

std::string withoutCSeq(std::string text) {
  const std::size_t start = text.find(kCSeq) + kCSeq.size();
  return text.replace(start, text.find('\r', start) - start, "#");
}

}  // namespace

bool Peer::sendBytes(std::string_view bytes) {
  const std::lock_guard guard(sending_);
  return socket_->send(bytes);
}

bool Peer::sendFragmented(std::string_view text, std::size_t frameSize, std::size_t writeSize) {
  std::string bytes;
  for (std::size_t at = 0; at < text.size(); at += frameSize) {
    bytes += serverFrame(text.substr(at, frameSize), key_);
  }
  const std::lock_guard guard(sending_);
  for (std::size_t at = 0; at < bytes.size(); at += writeSize) {
    if (!socket_->send(std::string_view(bytes).substr(at, writeSize))) return false;
  }
  return true;
}

Script answering(std::string elements) {
  return [elements](Peer& peer, const Request& request) {
    peer.send(okAnswer(request.cseq, elements));
  };
}

Script refusing() {
  return [](Peer& peer, const Request& request) { peer.send(errorAnswer(request.cseq)); };
}

Script stalling() {
  return [](Peer&, const Request&) {};
}

StandInServer::StandInServer(Log log, std::string_view key) : log_(log), key_(key) {}

StandInServer::~StandInServer() {
  stopping_ = true;
  const auto waker = TestSocket::connect(port());
  acceptor_.join();
}

bool StandInServer::ownsCurrentThread() { return isServerThread; }

void StandInServer::always(Kind kind, Script script) {
  state_.change([&](State& state) { state.standing[static_cast<int>(kind)] = std::move(script); });
}

void StandInServer::next(Script script) {
  state_.change([&](State& state) { state.queued.push_back(std::move(script)); });
}

std::shared_ptr<Peer> StandInServer::peer() const {
  std::shared_ptr<Peer> latest;
  if (state_.await([&](const State& state) { return (latest = state.latest) != nullptr; }))
    return latest;
  throw std::runtime_error("no client has connected");
}

int StandInServer::openConnections() const { return static_cast<int>(state_.get().peers.size()); }

std::vector<std::string> StandInServer::requests(Kind kind, std::size_t count) const {
  const int index = static_cast<int>(kind);
  state_.await([&](const State& state) { return state.log[index].size() >= count; });
  return state_.get().log[index];
}

std::string StandInServer::lastRequest() const {
  const std::vector<std::string> all = requests();
  return all.empty() ? "(none)" : all.back();
}

void StandInServer::forgetLastRequestWith(std::string_view text) {
  state_.change([&](State& state) {
    auto& log = state.log[static_cast<int>(Kind::kOther)];
    const auto last = std::find_if(log.rbegin(), log.rend(), [&](const std::string& request) {
      return request.find(text) != std::string::npos;
    });
    if (last != log.rend()) log.erase(std::next(last).base());
  });
}

void StandInServer::acceptLoop() {
  isServerThread = true;
  std::list<Worker> workers;
  for (;;) {
    auto socket = listener_->accept();
    if (stopping_) break;
    if (!socket) continue;
    workers.remove_if([](Worker& worker) { return worker.done && (worker.thread.join(), true); });

    const auto peer = std::make_shared<Peer>(std::move(socket), key_);
    state_.change([&](State& state) { state.peers.push_back(state.latest = peer); });
    Worker& worker = workers.emplace_back();
    worker.thread = std::thread([this, peer, &worker] {
      isServerThread = true;
      serve(*peer);
      state_.change([&](State& state) { std::erase(state.peers, peer); });
      worker.done = true;
    });
  }
  for (const auto& peer : state_.get().peers) peer->socket_->shutdown();
  for (Worker& worker : workers) worker.thread.join();
}

void StandInServer::serve(Peer& peer) {
  constexpr std::size_t kLengthBytes = 4;
  std::string received;
  char buffer[16384];
  for (std::string_view bytes; !(bytes = peer.socket_->receive(buffer)).empty();) {
    received += bytes;
    while (received.size() >= kLengthBytes) {
      std::size_t length = 0;
      for (std::size_t i = kLengthBytes; i-- > 0;) length = length << 8 | (received[i] & 0xff);
      if (received.size() < kLengthBytes + length) break;
      handle(peer, decipher(std::string_view(received).substr(kLengthBytes, length), key_));
      received.erase(0, kLengthBytes + length);
    }
  }
}

void StandInServer::handle(Peer& peer, std::string text) {
  const Kind kind = text.starts_with("LOGIN ")    ? Kind::kLogin
                    : text.starts_with("ONLINE ") ? Kind::kKeepAlive
                                                  : Kind::kOther;
  const Script script = state_.change([&](State& state) {
    if (log_ == Log::kOn) state.log[static_cast<int>(kind)].push_back(withoutCSeq(text));
    if (kind != Kind::kOther || state.queued.empty()) return state.standing[static_cast<int>(kind)];
    Script first = std::move(state.queued.front());
    state.queued.pop_front();
    return first;
  });
  const int cseq = numberAfter(kCSeq, text);
  script(peer, {std::move(text), cseq});
}

}  // namespace korvu::test
