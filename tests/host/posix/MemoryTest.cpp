#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <fstream>
#include <string>

#include "support/HostHeap.h"
#include "support/HostTest.h"
#include "support/Watched.h"

namespace korvu::test {
namespace {

// How often the process has given its free heap back to the system.
Watched<int> trims;

}  // namespace
}  // namespace korvu::test

// Takes the C library's place for the whole process, the library's calls included, and passes each
// call on.
extern "C" __attribute__((visibility("default"))) int malloc_trim(size_t pad) {
  korvu::test::trims.change([](int& count) { ++count; });
  static const auto real = reinterpret_cast<int (*)(size_t)>(dlsym(RTLD_NEXT, "malloc_trim"));
  return real ? real(pad) : 0;
}

namespace korvu::test {
namespace {

using Memory = LoggedInTest;

/// Over 1 MiB, most of it in names that the records cut short: its records and trees hold little.
std::string longList() {
  return "<CapList>" + repeat("<Cap id='2' name='" + std::string(1000, 'n') + "'/>", 1100) +
         "</CapList>";
}

// Shapes whose reading holds more than 64 MiB of the heap at once, as the library counts it.
/// Alarms that carry nothing but their ids: the regions of each are a block of 12 KiB.
std::string alarmsOfHeldRegions(int alarms = 7'000) {
  return "<FireList>" + repeat("<a id='1'/>", alarms) + "</FireList>";
}
/// Alarms whose regions hold 56 MiB, and behind them 300,000 elements that nothing reads, of two
/// names by turns, whose places in the body's outline hold 16 MiB: neither is enough alone. A tree
/// holds little of the heap, since its nodes lie in blocks mapped by themselves.
std::string alarmsOfHeldRegionsAndPlaces() {
  return alarmsOfHeldRegions(4'800) + repeat("<b/><c/>", 150'000);
}

// The heap gives most of what a body took back by itself, and giving back the rest walks every
// heap of the process, the host's too. So it waits for the callbacks of a body to return, and for
// the reading since it was last given back to have held much of the heap at once: the records or
// the tree of one body.
TEST_F(Memory, IsGivenBackOnceTheReadingHasHeldMuchOfTheHeap) {
  for (const std::string& shape : {alarmsOfHeldRegions(), alarmsOfHeldRegionsAndPlaces()}) {
    SCOPED_TRACE(shape.substr(0, 40));
    const int before = trims.get();
    EXPECT_EQ(eventsOf(list(kFire), shape).size(), 1u);
    EXPECT_EQ(trims.get(), before + 1);
    // What was held before the heap was given back counts no more.
    EXPECT_EQ(eventsOf(list(kCapture), longList()).size(), 1u);
    EXPECT_EQ(trims.get(), before + 1);
  }
}

// Whatever the host's heap holds, even grown by more than is worth giving back before each list,
// the library's long lists that hold little leave it as it is.
TEST_F(Memory, IsNotGivenBackForWhatTheHostHolds) {
  const int before = trims.get();
  // In blocks of 64 KiB, which the heap holds among others, so that it grows quickly under every
  // sanitizer too.
  HostHeap host(64 << 10);
  for (int round = 0; round < 2; ++round) {
    host.grow(80'000'000);
    EXPECT_EQ(eventsOf(list(kCapture), longList()).size(), 1u);
  }
  EXPECT_EQ(trims.get(), before);
}

// A stop ends the run at once, and leaves the heap as it is, nor does the next handle to read give
// back what the stopped one held.
TEST_F(Memory, IsNotGivenBackOnceAStopHasBeenAsked) {
  const int before = trims.get();
  std::atomic<bool> read = false;
  reactWith([&](const Event& event) {
    if (event.type != kOnFireList) return;
    read = true;
    stopRunSystem(handle());
  });
  server().next(answering(alarmsOfHeldRegions()));
  list(kFire)();
  EXPECT_TRUE(becomesUnknown(handle()));
  reactWith({});
  EXPECT_TRUE(read);
  logIn(newHandle());
  EXPECT_EQ(trims.get(), before);
}

// A handle that stops lets go of what its own reading held, and leaves what another handle's
// reading held for that one to give back. The running handle's long body and the push behind it
// come in one frame, so that the other stops after the body is freed and before the heap is given
// back.
TEST_F(Memory, IsGivenBackByARunningHandleThoughAnotherHasStopped) {
  const auto running = server().peer();
  void* const stopping = newHandle();
  logIn(stopping);
  const auto stopped = server().peer();
  const int before = trims.get();
  reactWith([&](const Event& event) {
    if (event.type == kOnMicItem) stopRunSystem(stopping);
    if (event.type != kOnCaptureItem) return;
    stopped->send(setPush("<MicList><Mic id='1'/></MicList>"));
    EXPECT_TRUE(becomesUnknown(stopping));
  });
  running->sendBytes(
      serverFrame(setPush(alarmsOfHeldRegions()) + setPush("<CapList><Cap id='1'/></CapList>")));
  // Each alarm, the capture and the microphone.
  EXPECT_EQ(takeEvents(7'002).size(), 7'002u);
  settle();
  reactWith({});
  EXPECT_EQ(trims.get(), before + 1);
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(line.find_first_of("0123456789")));
  }
  return -1;
}

// Nothing more need come for the text of a long message to go: a server may say nothing for
// minutes. Its frame and its message would each keep 32 MiB, and a walk through the heap would
// find neither.
TEST_F(Memory, KeepsNoTextOfAMessageThatHasBeenRead) {
  constexpr long kOneCopyKiB = 32 << 10;
  const std::string body =
      xml("<Nobody><a>" + std::string(kOneCopyKiB << 10, 'x') + "</a></Nobody>");
  // Made before the count starts, and kept until it ends. The push behind the message shows when
  // it has been read, which takes a sanitizer on a busy machine longer than most waits.
  const std::string frames = serverFrame(message("SET MZR/1.0\r\n", body)) +
                             serverFrame(setPush("<CapList><Cap id='1'/></CapList>"));
  settle();
  takeEvents();
  const long resident = residentKiB();
  server().peer()->sendBytes(frames);
  const Events read = takeEvents(1, kPatienceForALongBody);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].type, kOnCaptureItem);
  EXPECT_TRUE(eventually([&] { return residentKiB() - resident < kOneCopyKiB * 3 / 4; }));
}

}  // namespace
}  // namespace korvu::test
