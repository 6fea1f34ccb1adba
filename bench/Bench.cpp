// Measures the shared library over loopback, each figure beside its reference, and prints a table.
// The stand-in server lives in this process, so the processor and memory figures include its share.

#include <lame/lame.h>
#include <malloc.h>
#include <pthread.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/protocol/TeaCipher.h"
#include "korvu/korvu.h"
#include "support/Environment.h"
#include "support/HostHeap.h"
#include "support/MediaPort.h"
#include "support/ScratchDirectory.h"
#include "support/StandInServer.h"

namespace korvu::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Kind = StandInServer::Kind;
using Samples = std::vector<double>;

void require(bool holds, const char* what) {
  if (!holds) throw std::runtime_error(what);
}

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

template <class Work>
double millisecondsOf(Work work) {
  const auto start = Clock::now();
  work();
  return millisecondsBetween(start, Clock::now());
}

double percentile(Samples samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  return samples.at(static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1)));
}

double median(Samples samples) { return percentile(std::move(samples), 0.5); }

// What other work on the machine adds to a run, it never takes away: the fastest run is the
// steadiest figure of the work itself.
double fastest(const Samples& samples) { return *std::min_element(samples.begin(), samples.end()); }

double processorMillisecondsOf(clockid_t clock) {
  timespec time{};
  require(clock_gettime(clock, &time) == 0, "thread clock");
  return 1000.0 * static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e6;
}

/// The processor time that the calling thread spends on `work`, in milliseconds.
template <class Work>
double threadMillisecondsOf(Work work) {
  const double start = processorMillisecondsOf(CLOCK_THREAD_CPUTIME_ID);
  work();
  return processorMillisecondsOf(CLOCK_THREAD_CPUTIME_ID) - start;
}

std::string figure(double value, const char* unit) {
  char text[64];
  std::snprintf(text, sizeof text, value >= 100 ? "%.0f %s" : "%.3g %s", value, unit);
  return text;
}

// Printed whole at the end, since the library's own diagnostics share standard output.
std::string table = "| work | Korvu | reference | target | |\n|---|---|---|---|---|\n";

void row(const char* work, const std::string& measured, const std::string& reference,
         const std::string& target, bool met) {
  table += std::string("| ") + work + " | " + measured + " | " + reference + " | " + target +
           " | " + (met ? "met" : "MISSED") + " |\n";
}

void ratioRow(const char* work, double measured, const char* against, double reference,
              const char* unit, double limit) {
  row(work, figure(measured, unit) + ", " + figure(measured / reference, "times"),
      against + (" " + figure(reference, unit)), figure(limit, "times"),
      measured / reference <= limit);
}

void limitRow(const char* work, double measured, const char* unit, double limit) {
  row(work, figure(measured, unit), "", "under " + figure(limit, unit), measured < limit);
}

/// A running handle.
class Host {
 public:
  explicit Host(int port) {
    require(setServerIpAndPort(handle_, "127.0.0.1", port) == 0 && runSystem(handle_) == 0, "run");
  }
  ~Host() { stop(); }

  operator void*() const { return handle_; }

  void awaitLogin() const {
    require(eventually([&] { return getLoginCode(handle_) == kLoginAccepted; }), "login");
  }

  template <class... Arguments>
  void request(int (*function)(void*, Arguments...),
               std::type_identity_t<Arguments>... arguments) const {
    int result = 0;
    while ((result = function(handle_, arguments...)) == kResultBusy) std::this_thread::yield();
    require(result == 0, "request");
  }

  void startTask(const std::string& path, TaskType type = kTaskClientFile,
                 bool playback = false) const {
    MZRFile file = korvuNewFile();
    path.copy(file.path, sizeof file.path - 1);
    MZRTask task = korvuNewTask();
    task.type = type;
    task.elm = playback;
    task.sample = 32000;
    task.files = &file;
    task.fileCount = 1;
    request(updateData, kClientTask, &task);
  }

  /// Milliseconds until the handle has gone.
  double stop() const {
    return millisecondsOf([&] {
      stopRunSystem(handle_);
      while (getSystemStauts(handle_) != -1) std::this_thread::sleep_for(20us);
    });
  }

 private:
  void* const handle_ = initNetSystem();
};

/// A server with one host that has logged in.
struct Rig {
  Rig() { host.awaitLogin(); }

  StandInServer server{StandInServer::Log::kOff};
  const Host host{server.port()};
};

std::string terminal(int id) {
  const std::string n = std::to_string(id);
  return "<Terminal id=\"" + n + "\" name=\"Terminal " + n +
         R"(" type="1" status="2" context="Corridor" )"
         R"(volume="60" power="1" ip="192.0.2.1" last="1700000000" defaultPower="1" defaultVolumn="50" )"
         R"(isDefault="0" taskType="1" taskID="4" media="bell.mp3" strategy_id="3" />)";
}

// The document's destruction is not counted.
double bareParse(const std::string& body) {
  TiXmlDocument document;
  const double time = millisecondsOf([&] { document.Parse(body.c_str()); });
  require(!document.Error(), "parse");
  return time;
}

/// How long deciphering `bodyFrame` and parsing its text with TinyXML takes, the work that any
/// reader of it must do: the fastest of `rounds`, in processor time or, for `elapsed`, in time that
/// passes. The document's destruction is not counted.
double readerMilliseconds(const std::string& bodyFrame, int rounds = 3, bool elapsed = false) {
  // As the server and the library use it: 16 rounds, its words big-endian.
  const TeaCipher cipher(kUsualKey.data(), 16, true);
  Samples times;
  for (int round = 0; round < rounds; ++round) {
    std::string text = bodyFrame.substr(6);
    TiXmlDocument document;
    const auto read = [&] {
      cipher.decipher(text.data(), text.data(), static_cast<int>(text.size() / 4));
      document.Parse(text.c_str());
    };
    times.push_back(elapsed ? millisecondsOf(read) : threadMillisecondsOf(read));
    require(!document.Error(), "parse");
  }
  return fastest(times);
}

void waitedRequest() {
  const Rig rig;
  const auto bare = TestSocket::connect(rig.server.port());
  const std::string frame =
      serverFrame("DELETE MZR/1.0\r\nCSeq: 1000\r\nType: 01\r\nId: 1\r\n\r\n").substr(2);
  Samples ours, theirs;
  for (int round = 0; round < 20; ++round) {
    char answer[256];
    for (int i = 0; i < 1000; ++i)
      theirs.push_back(millisecondsOf([&] { bare->send(frame), bare->receive(answer); }));
    for (int i = 0; i < 1000; ++i)
      ours.push_back(millisecondsOf([&] { rig.host.request(delData, kTerminal, 1); }));
  }
  ratioRow("waited request, median", median(ours) * 1000, "bare TCP ping-pong",
           median(theirs) * 1000, "µs", 2.5);
}

// When the last record of a batch reached its callback, and how many there were.
Watched<std::pair<Clock::time_point, unsigned>> delivery;

void noteDelivery(unsigned count) {
  delivery.change([&, now = Clock::now()](auto& last) { last = {now, count}; });
}

double millisecondsUntilDelivered(Clock::time_point start, unsigned count) {
  require(
      delivery.await([&](const auto& last) { return last.first > start && last.second == count; }),
      "delivery");
  return millisecondsBetween(start, delivery.get().first);
}

double processorMilliseconds() {
  return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

struct ListCost {
  double firstByteToCallback;
  double parse;  // Of deciphering and a bare TinyXML parse.
  // The fastest: of the whole process, from the request until the run thread has tidied up.
  double processor;
};

/// Of `rounds` lists of `count` terminals, each after `beforeEach`: the fastest.
ListCost list(unsigned count, int rounds, const std::function<void()>& beforeEach = {}) {
  std::string elements = "<TerminalList>";
  for (unsigned id = 0; id < count; ++id) elements += terminal(static_cast<int>(id));
  const std::string body = xml(elements + "</TerminalList>");
  const std::string bodyFrame = serverFrame(body);

  Rig rig;
  setCallbackHandle(rig.host, kOnTerminalList,
                    KORVU_CALLBACK(+[](ZTTerminal*, unsigned n) { noteDelivery(n); }));
  Samples ours, processor;
  for (int round = 0; round < rounds; ++round) {
    if (beforeEach) beforeEach();
    const double processorBefore = processorMilliseconds();
    std::promise<Clock::time_point> firstByte;
    rig.server.next([&](Peer& peer, const Request& request) {
      firstByte.set_value(Clock::now());
      peer.send("MZR/1.0 200 OK\r\nCSeq: " + std::to_string(request.cseq) +
                "\r\nContextLength: " + std::to_string(body.size()) + "\r\n\r\n");
      peer.sendBytes(bodyFrame);
    });
    rig.host.request(getDataList, kTerminal);
    ours.push_back(millisecondsUntilDelivered(firstByte.get_future().get(), count));
    rig.host.request(delData, kTerminal, 1);  // Returns once the run thread has tidied up.
    processor.push_back(processorMilliseconds() - processorBefore);
  }
  return {fastest(ours), readerMilliseconds(bodyFrame, rounds, true), fastest(processor)};
}

void lists() {
  // Both lists are the fastest of as many rounds, since more rounds find a faster one on a busy
  // machine.
  constexpr int kRounds = 15;
  const ListCost small = list(10'000, kRounds);
  ratioRow("list of 10,000 terminals, first byte to callback", small.firstByteToCallback,
           "deciphering and a bare TinyXML parse", small.parse, "ms", 1);
  ratioRow("list of 100,000 terminals", list(100'000, kRounds).firstByteToCallback,
           "the list of 10,000", small.firstByteToCallback, "ms", 12);
  // The library gives the heap back by what it has held itself, so a host's heap that grows does
  // not set it off, and is not walked for it.
  const double alone = list(10'000, 5).processor;
  {
    HostHeap host(64);
    // What the heap holds free is given back first, so that each growth grows the process.
    malloc_trim(0);
    ratioRow(
        "list of 10,000 terminals, each after the host's heap has grown by 80 MB, half of it left "
        "free in 64-byte chunks: processor time, fastest of 5",
        list(10'000, 5, [&] { host.grow(80'000'000); }).processor, "the same lists alone", alone,
        "ms", 1.1);
  }
  // The host gives back what it has freed, so that the rows after this one find the heap as the
  // rows before it did.
  malloc_trim(0);
}

void pushes() {
  static constexpr int kCount = 100'000;
  std::vector<std::string> bodies;
  std::string stream;
  for (int id = 1; id <= kCount; ++id) {
    const std::string elements = "<TerminalList>" + terminal(id) + "</TerminalList>";
    bodies.push_back(xml(elements));
    stream += serverFrame(setPush(elements, "TerminalList"));
  }
  const Rig rig;
  setCallbackHandle(rig.host, kOnTerminalItem, KORVU_CALLBACK(+[](ZTTerminal* pushed) {
                      static unsigned seen = 0;
                      if (++seen, pushed->head.id == kCount) noteDelivery(std::exchange(seen, 0));
                    }));
  Samples ours, theirs;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    rig.server.peer()->sendBytes(stream);
    ours.push_back(millisecondsUntilDelivered(start, kCount));
    theirs.push_back(0);
    for (const std::string& body : bodies) theirs.back() += bareParse(body);
  }
  ratioRow("100,000 pushed terminals", fastest(ours), "bare TinyXML parse of each", fastest(theirs),
           "ms", 2.5);
}

/// A figure of the process's status, such as "VmRSS", in MB.
double statusMegabytes(const char* name) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  require(status, "status");
  const std::string format = name + std::string(": %ld");
  long kiB = -1;
  for (char line[256]; std::fgets(line, sizeof line, status);)
    std::sscanf(line, format.c_str(), &kiB);
  std::fclose(status);
  return static_cast<double>(kiB) / 1024;
}

/// The most memory that the process has held since the last call, in MB.
double peakMegabytesSinceLast() {
  const double peak = statusMegabytes("VmHWM");
  std::FILE* reset = std::fopen("/proc/self/clear_refs", "w");
  require(reset && std::fputs("5", reset) >= 0 && std::fclose(reset) == 0, "clear_refs");
  return peak;
}

struct Refusal {
  double milliseconds;  // From the first byte until a request sent behind it is answered.
  double megabytes;     // The growth of the process's peak.
};

/// A body just under the frame limit, whose weight sits in one place: 15 million elements.
std::string heavyBody(const std::string& opening, const std::string& closing) {
  std::string elements = opening;
  for (int i = 0; i < 15'000'000; ++i) elements += "<a/>";
  return xml(elements + closing);
}

/// As many children as fit under 62 MB, each made by `child` from its number.
template <class Child>
std::string childrenUnder(const std::string& root, Child child, int most = 1 << 30) {
  std::string elements = "<" + root + ">";
  for (int i = 0; i < most && elements.size() < 62'000'000; ++i) elements += child(i);
  return xml(elements + "</" + root + ">");
}

/// Children of 64 short attributes, the most that an element may have.
std::string wideChild(int id) {
  std::string child = "<b id='" + std::to_string(id) + "'";
  for (int i = 1; i < 64; ++i) child += " a" + std::to_string(i) + "='1'";
  return child + "/>";
}

std::string distinctChild(int id) { return "<b i='" + std::to_string(id) + "'/>"; }

/// An item within the node limit that is parsed whole, or an element as large behind a list that
/// nothing reads: 450,000 children of a long attribute.
std::string largeItem(const std::string& opening, const std::string& closing) {
  const std::string child = "<t n='" + std::string(120, 'n') + "'/>";
  std::string elements = opening;
  for (int i = 0; i < 450'000; ++i) elements += child;
  return xml(elements + closing);
}

void sendPush(const Rig& rig, const std::string& body, const std::string& bodyFrame) {
  rig.server.peer()->send("SET MZR/1.0\r\nContextLength: " + std::to_string(body.size()) +
                          "\r\n\r\n");
  rig.server.peer()->sendBytes(bodyFrame);
}

// In place of a list request's type: the body is pushed.
constexpr int kPushed = -1;

/// Sends `body`, whose frame is `bodyFrame`, pushed or as the answer to a list request of `type`.
void sendBody(Rig& rig, int type, const std::string& body, const std::string& bodyFrame) {
  if (type == kPushed) return sendPush(rig, body, bodyFrame);
  // The server answers after this returns: the handler keeps its own header.
  rig.server.next([&bodyFrame, header = "ContextLength: " + std::to_string(body.size()) +
                                        "\r\n\r\n"](Peer& peer, const Request& request) {
    peer.send("MZR/1.0 200 OK\r\nCSeq: " + std::to_string(request.cseq) + "\r\n" + header);
    peer.sendBytes(bodyFrame);
  });
  rig.host.request(getDataList, type);
}

/// From the first byte of `body`, as the answer to a list request of `type` or pushed, until a
/// request sent behind it is answered.
Refusal refusal(int type, const std::string& body) {
  const std::string bodyFrame = serverFrame(body);
  Rig rig;
  peakMegabytesSinceLast();
  const double before = peakMegabytesSinceLast();
  const auto start = Clock::now();
  sendBody(rig, type, body, bodyFrame);
  rig.host.request(delData, kTerminal, 1);
  return {millisecondsBetween(start, Clock::now()), peakMegabytesSinceLast() - before};
}

/// Children nested 248 deep, each numbered.
std::string deepChild(int id) {
  constexpr int kDepth = 248;
  return "<b i='" + std::to_string(id) + "'>" + repeat("<c>", kDepth - 2) +
         repeat("</c>", kDepth - 2) + "</b>";
}

constexpr std::size_t kMaxFrameText = std::size_t{64} << 20;
constexpr std::string_view kDeclaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";

/// As many terse records as their budget holds, and a last one with as many elements as a tree may
/// have, whose names fill the rest of 64 MiB: each name takes as much of a string's room, beside
/// TinyXML's element, as a node can have.
std::string fullestList(const std::string& root, int records) {
  constexpr std::size_t kNames = (std::size_t{1} << 20) - 1;
  std::string body =
      std::string(kDeclaration) + "<" + root + ">" + repeat("<a/>", records - 1) + "<a>";
  const std::string end = "</a></" + root + ">";
  const std::size_t nameBytes =
      (kMaxFrameText - body.size() - end.size() - 1) / kNames - sizeof("</>") + 1;
  const std::string name = "<" + std::string(nameBytes, 'n') + "/>";
  for (std::size_t i = 0; i < kNames; ++i) body += name;
  return body + end;
}

// The most records of each kind whose budget of 256 MiB holds them all.
constexpr int kFullestAlarms = 21'000;
constexpr int kFullestTerminals = 360'000;
constexpr int kFullestTasks = 520'000;

// The processor clock of the run thread that called a callback last, and the records that reached
// the host since it was set.
std::atomic<clockid_t> runThreadClock;
std::atomic<unsigned> recordsDelivered;

void noteRecords(unsigned count) { recordsDelivered += count; }

/// The processor time that the run thread spends on `body`, answered to a list request of `type`
/// or pushed: the fastest of three.
double runThreadMilliseconds(int type, const std::string& body, const std::string& bodyFrame,
                             unsigned delivered) {
  Rig rig;
  setCallbackHandle(rig.host, kOnCaptureItem, KORVU_CALLBACK(+[](ZTCap*) {
                      clockid_t clock{};
                      if (pthread_getcpuclockid(pthread_self(), &clock) == 0)
                        runThreadClock = clock;
                      noteDelivery(1);
                    }));
  const auto start = Clock::now();
  rig.server.push(setPush("<CapList><Cap id='1'/></CapList>", "CapList"));
  millisecondsUntilDelivered(start, 1);
  setCallbackHandle(rig.host, kOnTerminalList,
                    KORVU_CALLBACK(+[](ZTTerminal*, unsigned n) { noteRecords(n); }));
  setCallbackHandle(rig.host, kOnPlayTaskList,
                    KORVU_CALLBACK(+[](MZRTask*, unsigned n) { noteRecords(n); }));
  setCallbackHandle(rig.host, kOnFireList,
                    KORVU_CALLBACK(+[](ZTFire*, unsigned n) { noteRecords(n); }));
  setCallbackHandle(rig.host, kOnFireItem, KORVU_CALLBACK(+[](ZTFire*) { noteRecords(1); }));
  const clockid_t clock = runThreadClock;
  Samples times;
  for (int round = 0; round < 3; ++round) {
    recordsDelivered = 0;
    const double before = processorMillisecondsOf(clock);
    sendBody(rig, type, body, bodyFrame);
    // The first answer behind the body can come before the run thread has tidied up after it; the
    // second cannot.
    rig.host.request(delData, kTerminal, 1);
    rig.host.request(delData, kTerminal, 1);
    times.push_back(processorMillisecondsOf(clock) - before);
    if (delivered != 0 && recordsDelivered != delivered) {
      throw std::runtime_error("records of the fullest list: " + std::to_string(recordsDelivered) +
                               " of " + std::to_string(delivered));
    }
  }
  return fastest(times);
}

void refusals() {
  // Refusing costs the scan alone. Of the broadcasts, the first alone is parsed; the region, read
  // alone, is refused as it would be in a list.
  const struct {
    const char* time;
    const char* growth;
    double milliseconds;
    bool pushed;
    std::string start;
    std::string end;
  } shapes[] = {
      {"60 MB pushed scheme, refused: first byte to the next answer",
       "the same: growth of peak memory", 1000, true, "<Scheme Id='1' SchemeName='x'>",
       "</Scheme>"},
      {"60 MB terminal of a list, refused", "the same: growth of peak memory", 1000, false,
       "<TerminalList><Terminal id='1'>", "</Terminal></TerminalList>"},
      {"60 MB element behind a list, refused", "the same: growth of peak memory", 1000, false,
       "<TerminalList><Terminal id='1'/></TerminalList><b>", "</b>"},
      {"60 MB pushed broadcasts, the first read", "the same: growth of peak memory", 1000, true,
       "<BroadcastList>", "</BroadcastList>"},
      {"60 MB pushed region, refused", "the same: growth of peak memory", 1000, true,
       "<Region id='1'>", "</Region>"},
  };
  for (const auto& [time, growth, milliseconds, pushed, opening, closing] : shapes) {
    const Refusal measured = refusal(pushed ? kPushed : kTerminal, heavyBody(opening, closing));
    limitRow(time, measured.milliseconds, "ms", milliseconds);
    limitRow(growth, measured.megabytes, "MB", 300);
  }

  // Whatever the shape of its children, a list costs the run thread little more than any reader
  // of it must spend: deciphering its frame and parsing it.
  const struct {
    const char* work;
    int type;  // The list request that it answers, or kPushed.
    std::function<std::string()> body;
    unsigned delivered = 0;  // The records that reach the host, when they are counted.
  } lists[] = {
      {"62 MB pushed broadcasts of 64 attributes each: the run thread's processor time", kPushed,
       [] { return childrenUnder("BroadcastList", wideChild); }},
      {"4,000,000 distinct pushed broadcasts", kPushed,
       [] { return childrenUnder("BroadcastList", distinctChild, 4'000'000); }},
      {"62 MB answered tasks of 64 attributes each", kPlayTask,
       [] { return childrenUnder("TaskList", wideChild); }},
      {"62 MB pushed terminals 248 deep", kPushed,
       [] { return childrenUnder("TerminalList", deepChild); }},
      {"62 MB pushed microphones 248 deep", kPushed,
       [] { return childrenUnder("MicList", deepChild); }},
      {"62 MB answered region list of distinct children", kRegion,
       [] { return childrenUnder("BroadcastRegions", distinctChild); }},
      {"64 MiB pushed alarms up to their budget, the last at the node limit", kPushed,
       [] { return fullestList("FireList", kFullestAlarms); }, kFullestAlarms},
      {"the same answered", kFire, [] { return fullestList("FireList", kFullestAlarms); },
       kFullestAlarms},
      {"the same: terminals", kTerminal,
       [] { return fullestList("TerminalList", kFullestTerminals); }, kFullestTerminals},
      {"the same: tasks", kPlayTask, [] { return fullestList("TaskList", kFullestTasks); },
       kFullestTasks},
  };
  for (const auto& [work, type, make, delivered] : lists) {
    const std::string body = make();
    const std::string bodyFrame = serverFrame(body);
    ratioRow(work, runThreadMilliseconds(type, body, bodyFrame, delivered),
             "deciphering and a bare TinyXML parse", readerMilliseconds(bodyFrame), "ms", 1.5);
  }

  // A stop asked for once the body has had time to arrive, while it is being judged.
  const std::string body = heavyBody("<Scheme Id='1' SchemeName='x'>", "</Scheme>");
  const std::string bodyFrame = serverFrame(body);
  Samples stops;
  for (int round = 0; round < 5; ++round) {
    Rig rig;
    sendPush(rig, body, bodyFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 50 * round));
    stops.push_back(rig.host.stop());
  }
  limitRow("stop to handle gone while refusing, worst of 5", percentile(stops, 1), "ms", 100);

  // The same, and then the end of networking, while the run thread reads a frame that it takes
  // long over: asked for at ten moments of its reading.
  const struct {
    const char* work;
    std::string body;
  } frames[] = {
      {"stop and end of networking, worst of 10: 58 MB item parsed whole",
       largeItem("<Scheme Id='1' SchemeName='x'>", "</Scheme>")},
      {"the same: 58 MB element behind a list that nothing reads",
       largeItem("<Unread><a/></Unread><b>", "</b>")},
  };
  for (const auto& [work, frameBody] : frames) {
    const std::string frame = serverFrame(frameBody);
    const double reading = refusal(kPushed, frameBody).milliseconds;
    Samples ends;
    for (int round = 0; round < 10; ++round) {
      Rig rig;
      sendPush(rig, frameBody, frame);
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(reading * round / 10));
      ends.push_back(millisecondsOf([&] {
        stopRunSystem(rig.host);
        uninitWSAStartup();
      }));
      require(initWSAStartup() == 0, "networking");
    }
    limitRow(work, percentile(ends, 1), "ms", 150);
  }
}

struct Cost {
  double peak;      // The growth of the process's peak while it is read.
  double resident;  // What it still holds two seconds after the callback.
};

/// Answers a list of `type`, fire alarms or tasks: `before`, the text of `answer` with the
/// request's CSeq in place of '#', and `after`. The frames are made beforehand, since the cipher
/// would hold the server up. `delivered` is the number of alarms, or of the one task's files, that
/// reach the callback.
Cost costOf(const std::vector<std::string>& before, const std::string& answer,
            const std::vector<std::string>& after, unsigned delivered, int type = kFire) {
  Rig rig;
  setCallbackHandle(rig.host, kOnFireList,
                    KORVU_CALLBACK(+[](ZTFire*, unsigned n) { noteDelivery(n); }));
  // A task list counts the files of its one task.
  setCallbackHandle(rig.host, kOnPlayTaskList, KORVU_CALLBACK(+[](MZRTask* tasks, unsigned n) {
                      noteDelivery(n == 1 ? static_cast<unsigned>(tasks[0].fileCount) : 0);
                    }));
  rig.host.request(delData, kTerminal, 1);
  const double resident = statusMegabytes("VmRSS");
  peakMegabytesSinceLast();
  const double peakBefore = peakMegabytesSinceLast();
  const auto start = Clock::now();
  rig.server.next([&](Peer& peer, const Request& request) {
    for (const std::string& frame : before) peer.sendBytes(frame);
    const std::size_t mark = answer.find('#');
    peer.send(answer.substr(0, mark) + std::to_string(request.cseq) + answer.substr(mark + 1));
    for (const std::string& frame : after) peer.sendBytes(frame);
  });
  rig.host.request(getDataList, type);
  millisecondsUntilDelivered(start, delivered);
  rig.host.request(delData, kTerminal, 1);  // Returns once the run thread has tidied up.
  const double peak = peakMegabytesSinceLast() - peakBefore;
  std::this_thread::sleep_for(2s);
  return {peak, statusMegabytes("VmRSS") - resident};
}

/// `text` in frames of at most 64 MiB.
std::vector<std::string> framesOf(std::string_view text) {
  std::vector<std::string> frames;
  for (std::size_t at = 0; at < text.size(); at += kMaxFrameText)
    frames.push_back(serverFrame(text.substr(at, kMaxFrameText)));
  return frames;
}

std::string okHeader(std::size_t bodySize) {
  return "MZR/1.0 200 OK\r\nCSeq: #\r\nContextLength: " + std::to_string(bodySize) + "\r\n\r\n";
}

/// A frame that the run thread takes long over, and how to make the server send it to a host.
struct LongFrame {
  const char* work;
  std::string frame;
  std::string header;  // With '#' for the request's CSeq, when it answers a list request.
  int type = 0;        // The list that it answers; 0 for a push.
};

/// Starts sending `shape` to the rig's host.
void sendLongFrame(Rig& rig, const LongFrame& shape) {
  if (shape.type == 0) {
    rig.server.peer()->send(shape.header);
    rig.server.peer()->sendBytes(shape.frame);
    return;
  }
  rig.server.next([&](Peer& peer, const Request& request) {
    const std::size_t mark = shape.header.find('#');
    peer.send(shape.header.substr(0, mark) + std::to_string(request.cseq) +
              shape.header.substr(mark + 1));
    peer.sendBytes(shape.frame);
  });
  rig.host.request(getDataList, shape.type);
}

/// A task of 508,000 files, each with a name of 122 bytes: the worst that one frame can cost.
std::string taskOfLongFiles(const char* opening, const char* closing) {
  std::string body = std::string(kDeclaration) + opening + "<files>";
  const std::string file = "<f n='" + std::string(122, 'x') + "'/>";
  for (int i = 0; i < 508'000; ++i) body += file;
  return body + "</files>" + closing;
}

// A stop, and then the end of networking, asked for every 50 ms from the first byte of a frame
// until past the end of its reading: the worst of them. Between stops, the reading of each frame
// from its first byte to the next answer.
void stopsAcrossFrames() {
  const auto answered = [](const std::string& body, int type) {
    return LongFrame{"", serverFrame(body), okHeader(body.size()), type};
  };
  const auto pushed = [](const std::string& body, std::string_view data) {
    const std::string dataLine = data.empty() ? "" : "Data: " + std::string(data) + "\r\n";
    return LongFrame{
        "", serverFrame(body),
        "SET MZR/1.0\r\n" + dataLine + "ContextLength: " + std::to_string(body.size()) + "\r\n\r\n",
        0};
  };
  const std::string badText(60'000'000, '\xff');
  std::string ids = "1";
  while (ids.size() < 60'000'000) ids += ",1";
  const std::pair<const char*, std::function<LongFrame()>> shapes[] = {
      {"stop and end of networking, worst of every 50 ms across the read: 64 MiB task of 508,000 "
       "files",
       [&] {
         return answered(taskOfLongFiles("<TaskList><Task id='1'>", "</Task></TaskList>"),
                         kPlayTask);
       }},
      {"the same: that task pushed",
       [&] { return pushed(taskOfLongFiles("<Task id='1'>", "</Task>"), "Task"); }},
      {"the same: a task whose context is 60 MB of bad UTF-8",
       [&] {
         return answered(xml("<TaskList><Task id='1' context='" + badText + "'/></TaskList>"),
                         kPlayTask);
       }},
      {"the same: a microphone of 30,000,000 terminal ids",
       [&] { return answered(xml("<MicList><Mic id='1' term='" + ids + "'/></MicList>"), kMic); }},
      {"the same: a microphone of one terminal id and 60,000,000 commas",
       [&] {
         return answered(
             xml("<MicList><Mic id='1' term='1" + std::string(60'000'000, ',') + "'/></MicList>"),
             kMic);
       }},
      {"the same: a header whose length follows 60,000,000 blanks",
       [&] {
         return LongFrame{
             "", serverFrame("ContextLength: " + std::string(60'000'000, ' ') + "0\r\n\r\n"),
             "SET MZR/1.0\r\n", 0};
       }},
      {"the same: a pushed region whose two terminals stand 1,040,000 elements apart",
       [&] {
         return pushed(
             xml("<Region id='1'><t id='1'/>" + repeat("<x/>", 1'040'000) + "<t id='2'/></Region>"),
             "");
       }},
      {"the same: 21,000 alarms pushed, the last holding 1,048,575 elements",
       [&] { return pushed(fullestList("FireList", kFullestAlarms), ""); }},
  };
  for (const auto& [work, make] : shapes) {
    const LongFrame shape = make();
    double reading = 0;
    {
      Rig rig;
      const auto start = Clock::now();
      sendLongFrame(rig, shape);
      rig.host.request(delData, kTerminal, 1);
      reading = millisecondsBetween(start, Clock::now());
    }
    double worst = 0;
    for (double at = 50; at < reading + 100; at += 50) {
      Rig rig;
      const auto start = Clock::now();
      sendLongFrame(rig, shape);
      std::this_thread::sleep_until(start + std::chrono::duration<double, std::milli>(at));
      worst = std::max(worst, millisecondsOf([&] {
                         stopRunSystem(rig.host);
                         uninitWSAStartup();
                       }));
      require(initWSAStartup() == 0, "networking");
    }
    limitRow(work, worst, "ms", 150);
  }
}

// The worst that one frame, or one message, can cost: a task whose files take nearly all of their
// 256 MiB of records, each made from an element of the task's tree, whose name attribute fills what
// is left of the frame. The tree is made whole, as the task's record is read from it.
void frameCosts() {
  constexpr int kFiles = 508'000;
  std::string body = std::string(kDeclaration) + "<TaskList><Task id='1'><files>";
  const std::string file = "<f n='" + std::string(122, 'x') + "'/>";
  for (int i = 0; i < kFiles; ++i) body += file;
  body += "</files></Task></TaskList>";
  // In its own frame, after the answer's header.
  const Cost frame = costOf({}, okHeader(body.size()), {serverFrame(body)}, kFiles, kPlayTask);
  // The public header gives this figure as what one frame costs at most.
  limitRow("64 MiB frame: a task of 508,000 files, each with a name of 122 bytes: growth of peak",
           frame.peak, "MB", 600);
  limitRow("the same: resident 2 s after its callback", frame.resident, "MB", 100);

  // The same body, its header cut after the CSeq, and its halves in two more frames.
  const std::string rest = "ContextLength: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  const std::size_t half = rest.size() / 2;
  const Cost across = costOf({}, "MZR/1.0 200 OK\r\nCSeq: #\r\n",
                             {serverFrame(rest.substr(0, half)), serverFrame(rest.substr(half))},
                             kFiles, kPlayTask);
  limitRow("the same body, a message across three frames: growth of peak", across.peak, "MB", 600);
  limitRow("the same: resident 2 s after its callback", across.resident, "MB", 100);

  // Alarms whose records take nearly all of their 256 MiB, beside an element whose tree would have
  // as many nodes as one may have: no handler reads it, so it is never made. Each of its texts
  // just passes a length at which a string's room doubles, so that a tree of it would waste most.
  const std::string alarms = "<FireList>" + repeat("<a/>", 21'000) + "</FireList>";
  const auto heaviest = [&](std::size_t size) {
    std::string elements = alarms + "<b>";
    const std::string child = "<c>" + std::string(121, 'x') + "</c>";
    while (elements.size() + child.size() + 4 <= size) elements += child;
    return elements + "</b>";
  };
  const std::string beside =
      std::string(kDeclaration) + heaviest(kMaxFrameText - kDeclaration.size());
  limitRow(
      "64 MiB frame: 21,000 terse alarms beside 1,047,000 nodes, half of them texts of 121 bytes: "
      "growth of peak",
      costOf({}, okHeader(beside.size()), {serverFrame(beside)}, 21'000).peak, "MB", 640);

  // The most that the public header says one frame can cost, as the sum of its parts: the records'
  // budget, one tree of as many nodes as one may have, each with the most that TinyXML spends on a
  // node beside a copy of the names and values, the outline of the body's top-level elements and
  // first children, and the text of two frames, one of them cut into messages.
  constexpr double kMiB = 1 << 20;
  constexpr double kMostOfAFrame =
      (256 * kMiB + (1 << 20) * 248.0 + 64 * kMiB + 34 * kMiB + 128 * kMiB) / 1e6;
  // Alarms whose records take nearly all of their budget, the last of them holding as many elements
  // as a tree may have, with names that fill the rest of the frame: each name takes as much of a
  // string's room, beside TinyXML's element, as a node can have.
  const std::string widest = fullestList("FireList", kFullestAlarms);
  limitRow(
      "64 MiB frame: 21,000 terse alarms, the last holding 1,048,575 elements with names of 60 "
      "bytes:"
      " growth of peak",
      costOf({}, okHeader(widest.size()), {serverFrame(widest)}, kFullestAlarms).peak, "MB",
      kMostOfAFrame);

  // A header block of 64 MiB that begins the XML, and 64 MiB of body, in three frames: dropped.
  const std::string line = std::string(kDeclaration) + "\r\n";
  const std::string heavy = heaviest(kMaxFrameText);
  const std::string dropped = "SET MZR/1.0\r\n" + line + std::string(kMaxFrameText - 1024, 'x') +
                              "\r\nContextLength: " + std::to_string(heavy.size()) + "\r\n\r\n" +
                              heavy;
  const std::string small = xml("<FireList><a/></FireList>");
  const Cost refused = costOf(framesOf(dropped), okHeader(small.size()) + small, {}, 1);
  limitRow("64 MiB of header and 64 MiB of body in three frames, dropped: growth of peak",
           refused.peak, "MB", 300);
  limitRow("the same: resident 2 s after the next answer", refused.resident, "MB", 100);
}

constexpr double kFrameMs = 1152 / 44.1;

struct Schedule {
  double offBy;  // The 99th percentile, around the schedule that fits best.
  double drift;  // From the first tenth of the frames to the last.
};

Schedule scheduleOf(const std::vector<MediaPort::Packet>& frames) {
  Samples lateness;
  for (const auto& frame : frames) {
    lateness.push_back(millisecondsBetween(frames[0].arrival, frame.arrival) -
                       kFrameMs * static_cast<double>(lateness.size()));
  }
  const auto tenth = std::ssize(lateness) / 10;
  const double drift = median({lateness.end() - tenth, lateness.end()}) -
                       median({lateness.begin(), lateness.begin() + tenth});
  const double centre = median(lateness);
  for (double& value : lateness) value = std::abs(value - centre);
  return {percentile(lateness, 0.99), std::abs(drift)};
}

// Each round plays the file through the library and through `ffmpeg -re` at the same time, so that
// both meet the same load; the steadiest round of each is the figure.
void pacing(const std::string& mp3) {
  const std::string file = readFile(mp3);
  const std::string ffmpeg = "ffmpeg -nostdin -v error -re -i " + mp3 +
                             " -map 0:a -c copy -flush_packets 1 -f data udp://127.0.0.1:";
  Samples own, reference;
  double drift = 0;
  for (int round = 0; round < 3; ++round) {
    const MediaPort ours(MediaPort::Mode::kUdp), theirs(MediaPort::Mode::kUdp);
    {
      const Rig rig;
      rig.host.startTask(mp3);
      auto played = std::async(std::launch::async, [&] {
        return std::system((ffmpeg + std::to_string(theirs.port())).c_str());
      });
      rig.server.push(ours.order());
      require(played.get() == 0, "ffmpeg");
      require(ours.sound(file.size()) == file, "stream");
    }
    require(eventually([&] { return theirs.packets().size() == ours.packets().size(); }),
            "ffmpeg's frames");
    const Schedule schedule = scheduleOf(ours.packets());
    own.push_back(schedule.offBy);
    reference.push_back(scheduleOf(theirs.packets()).offBy);
    drift = std::max(drift, schedule.drift);
  }
  row("MP3 stream of 20 s, 99th percentile off schedule, steadiest of 3",
      figure(fastest(own), "ms"), "`ffmpeg -re` beside it " + figure(fastest(reference), "ms"),
      "lower", fastest(own) < fastest(reference));
  limitRow("drift over that stream, worst of 3", drift, "ms", kFrameMs);
}

double percentOfACoreOver(std::chrono::seconds time) {
  const std::clock_t start = std::clock();
  std::this_thread::sleep_for(time);
  return 100.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC /
         static_cast<double>(time.count());
}

// The stream of the computer's playback takes it as mono at this rate, and encodes it thus, a
// chunk at a time.
constexpr int kPlaybackRate = 44'100;
constexpr int kPlaybackChunk = 480;

/// The processor time of LAME encoding 5 s of what the computer plays, as the stream of its
/// playback takes and encodes it: the fastest of three, in percent of a core over that time.
double lamePercentOfACore(const std::string& soundPath) {
  constexpr int kSeconds = 5;
  const std::size_t bytes = std::size_t{kPlaybackRate} * kSeconds * sizeof(std::int16_t);
  const std::string record =
      "parec --device=@DEFAULT_MONITOR@ --no-remap --rate=44100 --channels=1 --format=s16le "
      "--raw 2>/dev/null | head -c " +
      std::to_string(bytes) + " > " + soundPath;
  require(std::system(record.c_str()) == 0, "parec");
  const std::string sound = readFile(soundPath);
  require(sound.size() == bytes, "the sound played");
  std::vector<std::int16_t> pcm(bytes / sizeof(std::int16_t));
  std::memcpy(pcm.data(), sound.data(), bytes);
  std::vector<unsigned char> mp3(7200 + 2 * kPlaybackChunk);
  Samples times;
  for (int round = 0; round < 3; ++round) {
    // The stream's own settings: quality 4, mono, 192 kbit/s.
    const std::unique_ptr<lame_global_struct, int (*)(lame_t)> lame(lame_init(), lame_close);
    require(lame && lame_set_in_samplerate(lame.get(), kPlaybackRate) == 0 &&
                lame_set_quality(lame.get(), 4) == 0 && lame_set_mode(lame.get(), MONO) == 0 &&
                lame_set_brate(lame.get(), 192) == 0 && lame_init_params(lame.get()) == 0,
            "lame");
    times.push_back(threadMillisecondsOf([&] {
      for (std::size_t at = 0; at + kPlaybackChunk <= pcm.size(); at += kPlaybackChunk) {
        require(lame_encode_buffer(lame.get(), &pcm[at], &pcm[at], kPlaybackChunk, mp3.data(),
                                   static_cast<int>(mp3.size())) >= 0,
                "encoding");
      }
    }));
  }
  return fastest(times) / (10.0 * kSeconds);
}

void streamCosts(const std::string& mp3, const std::string& soundPath) {
  const double lame = lamePercentOfACore(soundPath);
  const struct {
    const char* work;
    TaskType type;
    bool playback;
    bool encoded = false;  // Measured against LAME's encoding of the same sound.
  } streams[] = {
      {"processor time per stream: MP3 file", kTaskClientFile, false},
      {"the same: microphone as ADPCM", kTaskClientCapture, false},
      {"the same: playback as ADPCM", kTaskClientCapture, true},
      {"the same: playback encoded to MP3", kTaskClientFile, true, true},
  };
  for (const auto& [work, type, playback, encoded] : streams) {
    const Rig rig;
    const auto unread = TestSocket::udp();  // So that no receiver's time is counted.
    rig.host.startTask(mp3, type, playback);
    rig.server.push(
        setPush("<ClientTask Server='" + std::to_string(unread->port()) + "'/>", "ClientTask"));
    char first[2048];
    unread->receive(first);
    if (!encoded) {
      limitRow(work, percentOfACoreOver(10s), "% of a core", 1);
      continue;
    }
    Samples percents;
    for (int round = 0; round < 3; ++round) percents.push_back(percentOfACoreOver(5s));
    ratioRow(work, fastest(percents), "LAME encoding that sound", lame, "% of a core", 1.25);
  }
}

struct IdleCost {
  double percentOfACore;
  double residentKiB;
};

// Over a whole keep-alive interval.
IdleCost idleCost() {
  constexpr int kHandles = 200;
  const Rig rig;
  const long one = measureFootprint().residentKiB;
  std::list<Host> more;
  while (more.size() + 1 < kHandles) more.emplace_back(rig.server.port());
  for (const Host& host : more) host.awaitLogin();
  const double percent = percentOfACoreOver(22s) / kHandles;
  return {percent, static_cast<double>(measureFootprint().residentKiB - one) / (kHandles - 1)};
}

void stops(const std::string& mp3) {
  Samples connecting, waiting, streaming;
  for (int round = 0; round < 5; ++round) {
    const BlackHole hole;
    const Host unconnected(hole.port());
    Rig stalled, busy;
    Gate asked;
    stalled.server.next([&](Peer&, const Request&) { asked.open(); });
    const std::jthread asker([&] {
      while (delData(stalled.host, kTerminal, 1) == kResultBusy) std::this_thread::yield();
    });
    const MediaPort port(MediaPort::Mode::kTcp);
    busy.host.startTask(mp3);
    busy.server.push(port.order());
    require(asked.await() && !port.sound(1).empty(), "set-up");
    connecting.push_back(unconnected.stop());
    waiting.push_back(stalled.host.stop());
    streaming.push_back(busy.host.stop());
  }
  limitRow("stop to handle gone, worst of 5: connecting", percentile(connecting, 1), "ms", 100);
  limitRow("the same: waiting", percentile(waiting, 1), "ms", 100);
  limitRow("the same: streaming", percentile(streaming, 1), "ms", 100);
}

// KORVU_BENCH_ONLY, when set, runs only the parts whose name holds it, such as "stream".
bool chosen(std::string_view part) {
  const char* only = std::getenv("KORVU_BENCH_ONLY");
  return !only || part.find(only) != std::string_view::npos;
}

void run() {
  require(std::getenv("KORVU_TEST_SOUND_SERVER"), "run it inside scripts/with-sound-server");
  const ScratchDirectory scratch;
  const std::string mp3 = (scratch.path() / "tone.mp3").string();
  const std::string encode =
      "ffmpeg -nostdin -v error -f lavfi -i sine=r=44100:d=20 -b:a 128k -write_xing 0 "
      "-id3v2_version 0 ";
  require(std::system((encode + mp3).c_str()) == 0, "ffmpeg");
  require(initWSAStartup() == 0, "networking");
  // First, while the heap has no freed memory that the handles could live in unnoticed.
  const std::optional<IdleCost> idle =
      chosen("idle handles") ? std::optional(idleCost()) : std::nullopt;

  const std::pair<const char*, std::function<void()>> parts[] = {
      {"waited request", waitedRequest},
      {"lists", lists},
      {"pushes", pushes},
      {"refusals", refusals},
      {"frame costs", frameCosts},
      {"stops across frames", stopsAcrossFrames},
      {"stream pacing", [&] { pacing(mp3); }},
      {"stream costs", [&] { streamCosts(mp3, (scratch.path() / "played.pcm").string()); }},
  };
  for (const auto& [part, measure] : parts) {
    if (chosen(part)) measure();
  }
  if (idle) {
    limitRow("processor time per idle handle", idle->percentOfACore, "% of a core", 0.1);
    limitRow("resident memory per handle, of 200", idle->residentKiB, "KiB", 1024);
  }
  if (chosen("handle stops")) stops(mp3);
  uninitWSAStartup();
}

}  // namespace
}  // namespace korvu::test

int main() {
  int result = 0;
  try {
    korvu::test::run();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The benchmark failed at: %s\n", failure.what());
    result = 1;
  }
  std::printf("\n%s", korvu::test::table.c_str());
  return result;
}
