#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "host/PipedOutput.h"
#include "support/MediaTest.h"
#include "support/posix/PeakMemory.h"

namespace korvu::test {
namespace {

using Limits = MediaTest<LoggedInTest>;

/// No thread can start while this lives: there is no room for its stack.
class NoThreads {
 public:
  NoThreads() {
    pthread_getattr_default_np(&usual_);
    pthread_attr_t impossible;
    pthread_attr_init(&impossible);
    pthread_attr_setstacksize(&impossible, std::size_t{1} << 60);
    pthread_setattr_default_np(&impossible);
    pthread_attr_destroy(&impossible);
  }
  ~NoThreads() {
    pthread_setattr_default_np(&usual_);
    pthread_attr_destroy(&usual_);
  }

 private:
  pthread_attr_t usual_;
};

TEST_F(Limits, RunningOutOfThreadsIsReportedAndPasses) {
  void* const other = newHandle();
  startTask(kTaskClientFile, {fileOf('a', 100)});
  {
    const NoThreads exhausted;
    EXPECT_EQ(runSystem(other), -1);
    EXPECT_EQ(statesAfter(udp_.order()), mediaState(kMediaFailed));
  }
  EXPECT_EQ(statesAfter(udp_.order()), mediaState(kMediaStarted));
  EXPECT_EQ(runSystem(other), 0);
}

constexpr long kBudgetKiB = 256 << 10;
// Less than the records in question would take, and more than copies of their text, even with a
// thread sanitizer's shadow of every byte.
constexpr long kFarBelowTheRecordsKiB = kBudgetKiB / 2;
// Less than TinyXML takes for 2^21 nodes, and more than copies of their text.
constexpr long kFarBelowTheTreeKiB = 256 << 10;

/// `count` elements with nothing but their ids, in a list.
std::string terse(std::string_view list, std::string_view element, int count) {
  std::string text = "<" + std::string(list) + ">";
  for (int id = 1; id <= count; ++id)
    text += "<" + std::string(element) + " id=\"" + std::to_string(id) + "\" />";
  return text + "</" + std::string(list) + ">";
}

std::string terseAlarms(int count) { return terse("FireList", "Fire", count); }

// The terminals' array alone would take more; each alarm holds 16 regions whatever its text.
TEST_F(Limits, AListOverTheBudgetIsRefusedBeforeItsRecordsAreMade) {
  const struct {
    DataType type;
    std::string list;
    Event refused;
  } cases[] = {
      {kTerminal,
       "<TerminalList>" +
           repeat("<a/>", static_cast<int>((kBudgetKiB << 10) / sizeof(ZTTerminal) + 1)) +
           "</TerminalList>",
       {kOnTerminalList, "null"}},
      {kFire, terseAlarms(24'000), {kOnFireList, "null"}},
  };
  for (const auto& [type, list, refused] : cases) {
    peakSinceLast();
    const long before = peakSinceLast();
    EXPECT_EQ(eventsOf(this->list(type), list), Events({refused}));
    EXPECT_LT(peakSinceLast() - before, kFarBelowTheRecordsKiB / 4) << list.substr(0, 20);
  }
}

struct TerseList {
  DataType type;
  const char* list;
  const char* element;
  int callback;
  int count;
};

void PrintTo(const TerseList& row, std::ostream* out) { *out << row.list << " of " << row.count; }

// Each microphone and alarm holds 16 regions whatever its text: 20,000 alarms take 243 MiB. Each
// row has a process of its own, so that what the others held adds nothing to it.
class TerseLists : public Limits, public testing::WithParamInterface<TerseList> {};

TEST_P(TerseLists, ArriveWhole) {
  const auto& [type, list, element, callback, count] = GetParam();
  const Events events = eventsOf(this->list(type), terse(list, element, count));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, callback);
  const std::string& described = events[0].arguments;
  int records = 0;
  for (std::size_t at = 0; (at = described.find("{id=", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, count);
}

INSTANTIATE_TEST_SUITE_P(EveryKindWithRegions, TerseLists,
                         testing::Values(TerseList{kFire, "FireList", "Fire", kOnFireList, 2'000},
                                         TerseList{kMic, "MicList", "Mic", kOnMicList, 5'000},
                                         TerseList{kFire, "FireList", "Fire", kOnFireList, 20'000}),
                         [](const testing::TestParamInfo<TerseList>& row) {
                           return row.param.list + std::to_string(row.param.count);
                         });

// The records of the capture points would take nearly all of the budget. The handle is stopped from
// the callback of the terminal before them, and must not make them on its way out.
TEST_F(Limits, AStopFromACallbackEndsTheReadingOfTheListBehindIt) {
  const std::string list = "<CapList>" + repeat("<a/>", 1'400'000) + "</CapList>";
  const std::string terminal = setPush("<TerminalList><a id='1'/></TerminalList>");
  for (const bool pushed : {false, true}) {
    SCOPED_TRACE(pushed ? "pushed" : "answered");
    void* const h = newHandle();
    logIn(h);
    reactWith([h](const Event& event) {
      if (event.type == kOnTerminalItem) {
        EXPECT_EQ(stopRunSystem(h), 0);
      }
    });
    peakSinceLast();
    const long before = peakSinceLast();
    if (pushed) {
      server().push(terminal + setPush(list));
    } else {
      server().next([&](Peer& peer, const Request& request) {
        peer.send(terminal + okAnswer(request.cseq, list));
      });
      ASSERT_EQ(getDataList(h, kCapture), 0);
    }
    EXPECT_EQ(takeEvents(1), Events({{kOnTerminalItem, "{id=1}"}}));
    EXPECT_TRUE(becomesUnknown(h));
    EXPECT_LT(peakSinceLast() - before, kFarBelowTheRecordsKiB);
    EXPECT_EQ(takeEvents(), Events());
    reactWith({});
  }
}

// 80 KB of alarms would make 248 MB of records: each holds 16 regions of 760 bytes.
TEST_F(Limits, AShortBodyMakesRecordsInProportionToItsLength) {
  const std::string list = "<FireList>" + repeat("<a/>", 20'000) + "</FireList>";
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_EQ(eventsOf(this->list(kFire), list), Events({{kOnFireList, "null"}}));
  EXPECT_LT(peakSinceLast() - before, kFarBelowTheRecordsKiB);
}

// Each body has twice as many elements as a tree may have nodes, with its weight where one record
// or one tree would take it whole. A body just under the frame limit would do no more here.
class TreeLimit : public HostTest {
 protected:
  TreeLimit() { logIn(); }

  /// Pushed as `lines` begin it, or else answering `request`. `events` are what the same body gets
  /// when it cannot be read; it is reported in one line. The line is printed once the body has
  /// been dealt with, which a sanitizer on a busy machine makes take longer than a waited request
  /// may wait, so the handle is asked whether it is free only once the line has come.
  void expectRefused(const std::function<int()>& request, std::string_view lines,
                     std::string_view start, std::string_view children, std::string_view end,
                     const Events& events) {
    const std::string body =
        xml(std::string(start) + repeat(children, 2'000'000) + std::string(end));
    const std::string header = "ContextLength: " + std::to_string(body.size()) + "\r\n\r\n";
    // Made before it is sent, since a sanitizer makes the cipher slow.
    const std::string bodyFrame = serverFrame(body);
    const PipedOutput output(PipedOutput::Reader::kReads);
    peakSinceLast();
    const long before = peakSinceLast();
    if (request) {
      server().next([&](Peer& peer, const Request& asked) {
        peer.send("MZR/1.0 200 OK\r\nCSeq: " + std::to_string(asked.cseq) + "\r\n" + header);
        peer.sendBytes(bodyFrame);
      });
      EXPECT_EQ(request(), 0);
    } else {
      server().peer()->send(std::string(lines) + header);
      server().peer()->sendBytes(bodyFrame);
    }
    std::string printed;
    EXPECT_TRUE(
        eventually([&] { return (printed += output.read()).find('\n') != std::string::npos; },
                   kPatienceForALongBody));
    settle();
    const long grown = peakSinceLast() - before;
    printed += output.read();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_LT(grown, kFarBelowTheTreeKiB);
    EXPECT_EQ(takeEvents(), events);
  }
  void expectRefused(bool pushed, std::string_view start, std::string_view end,
                     const Events& events) {
    expectRefused(pushed ? std::function<int()>() : list(kTerminal), "SET MZR/1.0\r\n", start,
                  "<a/>", end, events);
  }
};

TEST_F(TreeLimit, APushedRecordIsRefused) {
  expectRefused(true, "<Scheme Id='1' SchemeName='x'>", "</Scheme>", {});
}

TEST_F(TreeLimit, AListWithARecordBeyondTheLimitIsRefused) {
  expectRefused(false, "<TerminalList><Terminal id='1'>", "</Terminal></TerminalList>",
                {{kOnTerminalList, "null"}});
}

TEST_F(TreeLimit, AListWithAnElementBehindItBeyondTheLimitIsRefused) {
  expectRefused(false, "<TerminalList><Terminal id='1'/></TerminalList><b>", "</b>",
                {{kOnTerminalList, "null"}});
}

// Whatever makes an element alone refuses it beyond the node limit, as the same element in a list
// is refused. Each is a record of 2,000,000 terminals; the next body on the same road is read. Each
// maker is a row of its own, so that the rows run side by side.
class ElementMadeAlone : public TreeLimit, public testing::WithParamInterface<std::string_view> {};

TEST_P(ElementMadeAlone, IsRefusedBeyondTheLimit) {
  ZTRegion region = korvuNewRegion();
  region.id = 7;
  std::vector<int> addedIds;
  const auto addRegion = [&] {
    const int result = addData(handle(), kRegion, &region);
    addedIds.push_back(region.id);
    return result;
  };
  const std::string push = "SET MZR/1.0\r\n";
  const std::string taskPush = "SET MZR/1.0\r\nData: Task\r\n";
  const std::string secondTask =
      "{id=2 type=1 dur=-1 rule=2 bdate=-1 edate=-1 ev=100 emv=100 elv=100}";
  MZRTask task = korvuNewTask();
  task.id = 1;
  const struct Case {
    std::string_view what;
    std::function<int()> request;
    std::string lines;
    std::string start;
    std::string end;
    Events refused;
    std::string next;
    Events read;
  } cases[] = {
      {"PushedRegion", nullptr, push, "<Region id='1'>", "</Region>", Events(), "<Region id='2'/>",
       Events({{kOnRegionItem, "{id=2}"}})},
      {"AnswerToARegionsAddition", addRegion, "", "<Region id='1'>", "</Region>", Events(),
       "<Region id='42'/>", Events()},
      {"AnswerToARegionsUpdate", update(kRegion, &region), "", "<Region id='1'>", "</Region>",
       Events(), "<Region id='2'/>", Events({{kOnRegionItem, "{id=2}"}})},
      {"PushedUser", nullptr, push, "<User id='1'>", "</User>", Events(), "<User id='2'/>",
       Events({{kOnUserItem, "{id=2 lv=1}"}})},
      {"PushedCallStrategyFirst", nullptr, push, "<CallStrategy id='1'>", "</CallStrategy>",
       Events(), "<CallStrategy id='2'/>", Events({{kOnCallStrategyItem, "{id=2}"}})},
      {"PushedTaskLast", nullptr, taskPush, "<Task id='1'>", "</Task>",
       Events({{kOnPlayTaskItem, "null"}}), "<Task/><Other id='2'/>",
       Events({{kOnPlayTaskItem, secondTask}})},
      {"AnswerToATasksUpdate", update(kPlayTask, &task), "", "<Task id='1'>", "</Task>", Events(),
       "<Task id='2'/>", Events({{kOnPlayTaskItem, secondTask}})},
  };
  const auto row = std::ranges::find(cases, GetParam(), &Case::what);
  ASSERT_NE(row, std::end(cases));
  const auto& [what, request, lines, start, end, refused, next, read] = *row;
  expectRefused(request, lines, start, "<t/>", end, refused);
  EXPECT_EQ(request ? eventsOf(request, next) : eventsOf(message(lines, next)), read);
  // Only the answers to an addition give the region an id: none for the refused one.
  EXPECT_EQ(addedIds,
            what == "AnswerToARegionsAddition" ? std::vector({0, 42}) : std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(EveryMaker, ElementMadeAlone,
                         testing::Values("PushedRegion", "AnswerToARegionsAddition",
                                         "AnswerToARegionsUpdate", "PushedUser",
                                         "PushedCallStrategyFirst", "PushedTaskLast",
                                         "AnswerToATasksUpdate"),
                         [](const testing::TestParamInfo<std::string_view>& maker) {
                           return std::string(maker.param);
                         });

// The largest lawful region, of 100,000 terminals and about 200,000 nodes, arrives whole however
// it comes.
TEST_F(Limits, TheLargestRegionArrivesWhole) {
  std::string terminals;
  std::string ids;
  for (int id = 1; id <= 100'000; ++id) {
    terminals += "<t id='" + std::to_string(id) + "'/>";
    ids += (id == 1 ? "" : " ") + std::to_string(id);
  }
  const std::string element = "<Region id='5'>" + terminals + "</Region>";
  const Events arrived = {{kOnRegionItem, "{id=5 terminals=[" + ids + "]}"}};
  ZTRegion region = korvuNewRegion();
  EXPECT_EQ(eventsOf(setPush(element)), arrived);
  EXPECT_EQ(eventsOf(update(kRegion, &region), element), arrived);
  EXPECT_EQ(eventsOf(list(kRegion), "<BroadcastRegions>" + element + "</BroadcastRegions>"),
            Events({{kOnRegionList, "[" + arrived[0].arguments + "]"}}));
  EXPECT_EQ(eventsOf(add(kRegion, &region), element), Events());
  EXPECT_EQ(region.id, 5);
}

TEST_F(Limits, DescriptorNumbersMayBeHigh) {
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::vector<int> taken;
  while (taken.size() < FD_SETSIZE) taken.push_back(open("/dev/null", O_RDONLY));
  ASSERT_GT(taken.back(), FD_SETSIZE);
  logIn(newHandle());
  for (const int descriptor : taken) close(descriptor);
}

}  // namespace
}  // namespace korvu::test
