// Usage: korvu_soak SECONDS CONNECTIONS [SEED]
//
// Several handles, each with several host threads, make requests, stream and stop against a server
// that misbehaves at random. It goes on until both bounds are met, and checks every result against
// what the server really did. The seed fixes the choices, though not how the threads interleave.

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>
#include <utility>

#include "korvu/korvu.h"
#include "support/Environment.h"
#include "support/StandInServer.h"

namespace korvu::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kLanes = 6;
constexpr int kThreadsPerHandle = 3;

unsigned seed = 0;

void check(bool holds, const char* what, long detail = 0) {
  if (holds) return;
  std::fprintf(stderr, "FAILED with seed %u: %s (%ld)\n", seed, what, detail);
  std::_Exit(1);
}

class Dice {
 public:
  explicit Dice(unsigned stream) : engine_(seed * 1'000'003ull + stream) {}
  int below(int bound) { return static_cast<int>(engine_() % static_cast<unsigned>(bound)); }
  bool oneIn(int cases) { return below(cases) == 0; }

 private:
  std::mt19937_64 engine_;
};

// Every checked request carries a tag of its own. Both sides note what became of it.
class Ledger {
 public:
  enum Verdict : char { kUnseen, kUnanswered, kAccepted, kRefused };

  int newTag() {
    const int tag = ++lastTag_;
    check(tag < kMaxTags, "the run is too long for the ledger");
    return tag;
  }

  void noteVerdict(int tag, Verdict verdict) {
    check(verdicts_[tag].exchange(verdict) == kUnseen, "a request arrived twice", tag);
  }

  void noteResult(int tag, int result) {
    check(result != kResultOk || verdicts_[tag] == kAccepted, "0 without a 200 OK", tag);
    check(result != kResultRefused || verdicts_[tag] == kRefused, "1 without a 400 Error", tag);
    check(result >= kResultInvalid && result <= kResultNoAnswer && result != 3, "no such result",
          result);
    unsent_[tag] = result == kResultBusy || result == kResultInvalid;
    ++counts_[result + 1];
  }

  /// Once nothing is under way any more.
  void close() const {
    for (int tag = 1; tag <= lastTag_; ++tag)
      check(!unsent_[tag] || verdicts_[tag] == kUnseen, "2 or -1, yet it was sent", tag);
    std::printf(
        "\nresults: %ld ok, %ld refused, %ld busy, %ld unanswered, %ld on a handle that had gone\n",
        counts_[1].load(), counts_[2].load(), counts_[3].load(), counts_[5].load(),
        counts_[0].load());
    check(counts_[1] > 0 && counts_[2] > 0 && counts_[3] > 0 && counts_[5] > 0,
          "a result never came up");
  }

 private:
  static constexpr int kMaxTags = 1 << 24;

  std::atomic<int> lastTag_ = 0;
  std::vector<std::atomic<Verdict>> verdicts_ = std::vector<std::atomic<Verdict>>(kMaxTags);
  std::vector<std::atomic<bool>> unsent_ = std::vector<std::atomic<bool>>(kMaxTags);
  std::array<std::atomic<long>, 6> counts_{};
} ledger;

// ---- The server ----

// Media ports that never read. Old connections are dropped under their senders.
class DeafMediaPorts {
 public:
  ~DeafMediaPorts() {
    stopping_ = true;
    TestSocket::connect(tcp_->port());
  }

  std::string order(Dice& dice) const {
    const bool tcp = dice.oneIn(2);
    const int port = dice.oneIn(6) ? 0 : (tcp ? tcp_ : udp_)->port();
    return setPush(
        "<ClientTask Server='" + std::to_string(port) + (tcp ? "' SocketMode='TCP'/>" : "'/>"),
        "ClientTask");
  }

 private:
  const std::unique_ptr<TestSocket> udp_ = TestSocket::udp();
  const std::unique_ptr<TestSocket> tcp_ = TestSocket::listen();
  std::atomic<bool> stopping_ = false;
  std::jthread acceptor_{[this] {
    for (std::deque<std::unique_ptr<TestSocket>> open(4); !stopping_; open.pop_front())
      open.push_back(tcp_->accept());
  }};
};

void misbehave(Peer& peer, const Request& request, const DeafMediaPorts& media) {
  static std::atomic<unsigned> stream = 1 << 30;
  Dice dice(stream++);
  const int tag = numberAfter("name=\"tag", request.text);
  const auto verdict = dice.oneIn(150) ? Ledger::kUnanswered
                       : dice.oneIn(4) ? Ledger::kRefused
                                       : Ledger::kAccepted;
  if (tag > 0) ledger.noteVerdict(tag, verdict);
  if (verdict == Ledger::kUnanswered) return peer.hangUp();

  if (dice.oneIn(20)) std::this_thread::sleep_for(dice.below(10) * 1ms);
  std::string text = dice.oneIn(10) ? okAnswer(request.cseq + 1000, "<Region id='-1'/>") : "";
  if (dice.oneIn(30))
    text += repeat(setPush("<TerminalList><Terminal id='1'/></TerminalList>"), dice.below(100));
  text += verdict == Ledger::kRefused
              ? errorAnswer(request.cseq)
              : okAnswer(request.cseq, "<Region id='" + std::to_string(tag) + "'/>");
  if (dice.oneIn(3)) text += setPush("<Region id='-2'/>");
  if (request.text.find("ClientTask") != std::string::npos || dice.oneIn(50))
    text += media.order(dice);
  if (dice.oneIn(20)) text += setPush("<AudioData DataLen='3000'/>", "AudioData");
  if (dice.oneIn(5)) {
    peer.sendFragmented(text, 1 + dice.below(200), 1 + text.size() / (1 + dice.below(20)));
  } else {
    peer.send(text);
  }
  if (dice.oneIn(300)) peer.hangUp();
}

// ---- The hosts ----

std::atomic<long> streamsStarted = 0;

void act(void* handle, Dice& dice) {
  MZRFile files[] = {{0, 0, "", 0, 0, KORVU_TEST_SOUNDS "/tone.mp3"}, {0, 0, "", 0, 0, "missing"}};
  MZRTask task = korvuNewTask();
  task.type = dice.oneIn(2) ? kTaskClientFile : kTaskClientApp;
  task.files = files;
  task.fileCount = 2;
  const int choice = dice.below(20);
  if (choice == 0) updateData(handle, kClientTask, &task);
  if (choice == 1 && dice.oneIn(3)) updateData(handle, kClientTaskEnd, &task);
  if (choice == 2) PlayClientMediaFileID(handle, dice.below(3));
  if (choice == 3) (dice.oneIn(2) ? PlayClientMediaNext : PlayClientMediaPrev)(handle);
  if (choice == 4) (dice.oneIn(3) ? SuspendClientMedia : PlayClientMedia)(handle);
  if (choice == 5) SendClientCaptureData(handle, "sound", 5);
  if (choice == 6) getDataList(handle, kTerminal);
  if (choice <= 6) return;

  const int tag = ledger.newTag();
  ZTRegion region = korvuNewRegion();
  std::snprintf(region.name, sizeof region.name, "tag%d", tag);
  const int result = addData(handle, kRegion, &region);
  ledger.noteResult(tag, result);
  check(region.id == (result == kResultOk ? tag : 0), "an add has the wrong id", tag);
  check(result != kResultInvalid || IsLive(handle), "-1 from a running handle", tag);
  if (result != kResultOk) std::this_thread::sleep_for(200us);
}

// Callbacks carry no user pointer, so each lane of handles has callbacks of its own.
template <int Number>
struct Lane {
  static inline std::atomic<void*> handle;
  static inline std::atomic<int> stoppedCalls;
  static inline std::atomic<unsigned> callbacks;

  static void onAnything() {
    check(handle != nullptr, "a callback after the handle had gone");
    Dice dice(callbacks++ * kLanes + Number + (1u << 31));
    if (dice.oneIn(10)) act(handle, dice);
    if (dice.oneIn(500)) stopRunSystem(handle);
  }

  static void connectOnce(int port, unsigned round) {
    void* const own = handle = initNetSystem();
    check(own != nullptr, "no handle");
    stoppedCalls = 0;
    setServerIpAndPort(own, "127.0.0.1", port);
    setCallbackHandle(own, kOnStopped, KORVU_CALLBACK(+[] { ++stoppedCalls; }));
    setCallbackHandle(own, kOnTerminalItem, KORVU_CALLBACK(+[](ZTTerminal*) { onAnything(); }));
    setCallbackHandle(own, kOnRegionItem, KORVU_CALLBACK(+[](ZTRegion*) { onAnything(); }));
    setCallbackHandle(own, kOnClientTaskFileIndex, KORVU_CALLBACK(+[](int) { onAnything(); }));
    setCallbackHandle(own, kOnClientTaskState, KORVU_CALLBACK(+[](int state) {
                        streamsStarted += state == kMediaStarted;
                        onAnything();
                      }));
    check(runSystem(own) == 0, "the run did not start");
    {
      std::array<std::jthread, kThreadsPerHandle> threads;
      for (unsigned i = 0; i < threads.size(); ++i) {
        threads[i] = std::jthread([=] {
          Dice dice((round * kLanes + Number) * kThreadsPerHandle + i);
          // Some connections are left alone for long enough to log in and send a keep-alive.
          if (round % 50 == 49) std::this_thread::sleep_for(2100ms);
          for (int steps = dice.below(400); steps > 0 && !IsLive(own); --steps) act(own, dice);
          stopRunSystem(own);
        });
      }
    }
    check(eventually([&] { return getSystemStauts(own) == -1; }), "a stopped handle did not go");
    check(stoppedCalls <= 1, "more than one stopped callback");
    handle = nullptr;
  }
};

/// Returns the number of connections made.
int soak(std::chrono::seconds time, int connections) {
  static std::atomic<unsigned> round = 0;
  const auto end = Clock::now() + time;
  std::atomic<int> made = 0;
  check(initWSAStartup() == 0, "no networking");
  {
    const DeafMediaPorts media;
    StandInServer server(StandInServer::Log::kOff);
    server.always(StandInServer::Kind::kOther,
                  [&](Peer& peer, const Request& request) { misbehave(peer, request, media); });
    const auto drive = [&](void (*connectOnce)(int, unsigned)) {
      for (; made < connections || Clock::now() < end; ++made) connectOnce(server.port(), round++);
    };
    [&]<int... Numbers>(std::integer_sequence<int, Numbers...>) {
      const std::jthread lanes[] = {std::jthread(drive, Lane<Numbers>::connectOnce)...};
    }
    (std::make_integer_sequence<int, kLanes>());
  }
  check(uninitWSAStartup() == 0, "threads are left");
  return made;
}

int run(std::chrono::seconds time, int connections) {
  std::printf("seed %u\n", seed);
  std::fflush(stdout);
  // So that the runtime's own one-off allocations are behind us. A stream makes some of its own,
  // and a short round on a busy machine may start none, so it warms up until one has started and
  // two rounds in a row have left the same.
  Footprint before = measureFootprint();
  for (int warmUp = 0; warmUp < 8; ++warmUp) {
    const long streamsBefore = streamsStarted;
    soak(0s, 4 * kLanes);
    const Footprint now = measureFootprint();
    const bool settled = warmUp > 0 && streamsStarted > streamsBefore &&
                         now.descriptors == before.descriptors && now.threads == before.threads;
    before = now;
    if (settled) break;
  }
  const long warmUpStreams = streamsStarted;
  const int made = soak(time, connections);
  // The system may still list a thread that has been joined.
  eventually([&] { return measureFootprint().threads <= before.threads; });
  const Footprint after = measureFootprint();

  ledger.close();
  std::printf(
      "%d connections, %ld streams; threads %d -> %d, descriptors %d -> %d, heap %ld -> %ld KiB\n",
      made, streamsStarted - warmUpStreams, before.threads, after.threads, before.descriptors,
      after.descriptors, before.heapKiB, after.heapKiB);
  constexpr long kRuntimeSlackKiB = 64;
  check(streamsStarted > warmUpStreams, "no stream ever started");
  check(after.threads <= before.threads, "threads have leaked");
  check(after.descriptors <= before.descriptors, "descriptors have leaked");
  check(after.heapKiB <= before.heapKiB + kRuntimeSlackKiB, "memory has leaked");
  return 0;
}

}  // namespace
}  // namespace korvu::test

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: korvu_soak SECONDS CONNECTIONS [SEED]\n", stderr);
    return 2;
  }
  korvu::test::seed =
      argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : std::random_device()();
  return korvu::test::run(std::chrono::seconds(std::atoi(argv[1])), std::atoi(argv[2]));
}
