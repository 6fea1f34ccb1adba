#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSocket.h"
#include "support/Watched.h"
#include "support/Wire.h"

namespace korvu::test {

/// One client's connection to the stand-in server. Any thread may send on it.
class Peer {
 public:
  Peer(std::unique_ptr<TestSocket> socket, std::string_view key)
      : socket_(std::move(socket)), key_(key) {}

  /// One frame. Like sendBytes(), false once the client has gone.
  bool send(std::string_view text) { return sendBytes(serverFrame(text, key_)); }
  bool sendBytes(std::string_view bytes);
  /// Frames of `frameSize` bytes of text, written `writeSize` bytes at a time.
  bool sendFragmented(std::string_view text, std::size_t frameSize, std::size_t writeSize);

  void hangUp() { socket_->finishSending(); }

 private:
  friend class StandInServer;

  const std::unique_ptr<TestSocket> socket_;
  const std::string key_;
  std::mutex sending_;
};

struct Request {
  std::string text;
  int cseq = 0;
};

/// What the server does about a request. It runs on the connection's own thread, so one that blocks
/// makes the server stop reading.
using Script = std::function<void(Peer&, const Request&)>;

Script answering(std::string elements = {});
Script refusing();
/// Sends nothing.
Script stalling();

/// A broadcast server on the loopback network. Unless scripted otherwise, it accepts everything.
class StandInServer {
 public:
  enum class Kind { kLogin, kKeepAlive, kOther };
  enum class Log { kOn, kOff };

  explicit StandInServer(Log log = Log::kOn, std::string_view key = kUsualKey);
  ~StandInServer();

  int port() const { return listener_->port(); }

  /// Whether the calling thread is a server's.
  static bool ownsCurrentThread();

  /// For every request of that kind.
  void always(Kind kind, Script script);
  /// For the next request that is neither a login nor a keep-alive. Calls queue up.
  void next(Script script);

  /// The latest connection, once there is one.
  std::shared_ptr<Peer> peer() const;
  void push(std::string_view text) const { peer()->send(text); }
  int openConnections() const;

  /// The requests of one kind so far, each with "#" for its CSeq, once there are at least `count`.
  std::vector<std::string> requests(Kind kind = Kind::kOther, std::size_t count = 0) const;
  std::string lastRequest() const;
  /// Takes the latest request that holds `text` out of the log.
  void forgetLastRequestWith(std::string_view text);

 private:
  static constexpr int kKinds = 3;

  struct State {
    Script standing[kKinds] = {answering(), answering(), answering()};
    std::deque<Script> queued;
    std::vector<std::string> log[kKinds];
    std::vector<std::shared_ptr<Peer>> peers;
    std::shared_ptr<Peer> latest;
  };
  struct Worker {
    std::thread thread;
    std::atomic<bool> done = false;
  };

  void acceptLoop();
  void serve(Peer& peer);
  void handle(Peer& peer, std::string text);

  const Log log_;
  const std::string key_;
  Watched<State> state_;
  std::atomic<bool> stopping_ = false;
  const std::unique_ptr<TestSocket> listener_ = TestSocket::listen();
  std::thread acceptor_{&StandInServer::acceptLoop, this};
};

}  // namespace korvu::test
