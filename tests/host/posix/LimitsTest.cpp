#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

#include "support/MediaTest.h"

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

/// The most memory that the process has held since the last call, in KiB.
long peakSinceLast() {
  std::ifstream status("/proc/self/status");
  long peak = -1;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) peak = std::stol(line.substr(line.find_first_of("0123456789")));
  }
  std::ofstream("/proc/self/clear_refs") << "5";
  return peak;
}

constexpr long kBudgetKiB = 256 << 10;
// Less than the records in question would take, and more than copies of their text, even with a
// thread sanitizer's shadow of every byte.
constexpr long kFarBelowTheRecordsKiB = kBudgetKiB / 2;

TEST_F(Limits, AListOverTheBudgetIsRefusedBeforeItsRecordsAreMade) {
  const std::string list =
      "<TerminalList>" +
      repeat("<a/>", static_cast<int>((kBudgetKiB << 10) / sizeof(ZTTerminal) + 1)) +
      "</TerminalList>";
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_EQ(eventsOf(this->list(kTerminal), list), Events({{kOnTerminalList, "null"}}));
  EXPECT_LT(peakSinceLast() - before, kFarBelowTheRecordsKiB);
}

// The records of the capture points would take nearly all of the budget. The handle is stopped once
// the terminal before them has been reported, and must not make them on its way out.
TEST_F(Limits, AStopEndsTheReadingOfAListBetweenTwoRecords) {
  const std::string list = "<CapList>" + repeat("<a/>", 1'400'000) + "</CapList>";
  const std::string terminal = setPush("<TerminalList><a id='1'/></TerminalList>");
  for (const bool pushed : {false, true}) {
    SCOPED_TRACE(pushed ? "pushed" : "answered");
    void* const h = newHandle();
    logIn(h);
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
    EXPECT_EQ(stopRunSystem(h), 0);
    EXPECT_TRUE(becomesUnknown(h));
    EXPECT_LT(peakSinceLast() - before, kFarBelowTheRecordsKiB);
    EXPECT_EQ(takeEvents(), Events());
  }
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
