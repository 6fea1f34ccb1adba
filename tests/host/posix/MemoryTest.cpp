#include <dlfcn.h>
#include <malloc.h>

#include <fstream>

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

// A long body leaves much of the heap free once its records are gone, and the heap would keep it.
// A walk through the heap after each short message would cost more than the message.
TEST_F(Memory, IsGivenBackOnceTheCallbacksOfALongBodyHaveReturned) {
  const int before = trims.get();
  EXPECT_EQ(eventsOf(repeat(setPush("<CapList><Cap id='1'/></CapList>"), 100)).size(), 100u);
  EXPECT_EQ(trims.get(), before);

  const std::string list = "<CapList>" + repeat("<Cap id='2'/>", 100'000) + "</CapList>";
  std::atomic<int> duringCallback = -1;
  reactWith([&](const Event& event) {
    if (event.type == kOnCaptureList) duringCallback = trims.get();
  });
  EXPECT_EQ(eventsOf(this->list(kCapture), list).size(), 1u);
  EXPECT_TRUE(trims.await([&](int count) { return count > before; }));
  settle();
  reactWith({});
  EXPECT_EQ(duringCallback, before);
  EXPECT_EQ(trims.get(), before + 1);
}

// A stopping handle's thread ends at once, without a walk through the heap.
TEST_F(Memory, IsNotWalkedByAHandleThatIsStopping) {
  const int before = trims.get();
  const std::string list = "<CapList>" + repeat("<Cap id='2'/>", 100'000) + "</CapList>";
  reactWith([&](const Event& event) {
    if (event.type == kOnCaptureList) {
      EXPECT_EQ(stopRunSystem(handle()), 0);
    }
  });
  server().next(answering(list));
  EXPECT_EQ(getDataList(handle(), kCapture), 0);
  EXPECT_TRUE(becomesUnknown(handle()));
  EXPECT_EQ(takeEvents().size(), 1u);
  EXPECT_EQ(trims.get(), before);
}

long residentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(line.find_first_of("0123456789")));
  }
  return -1;
}

// Nothing more need come for the text of a long message to go: a server may say nothing for
// minutes. Its frame and its message would each keep 32 MiB.
TEST_F(Memory, KeepsNoTextOfAMessageThatHasBeenRead) {
  constexpr long kOneCopyKiB = 32 << 10;
  const std::string body =
      xml("<Nobody><a>" + std::string(kOneCopyKiB << 10, 'x') + "</a></Nobody>");
  // Made before the count starts, and kept until it ends.
  const std::string frame = serverFrame(message("SET MZR/1.0\r\n", body));
  settle();
  const int before = trims.get();
  const long resident = residentKiB();
  server().peer()->sendBytes(frame);
  // Given back after the message, and so after its text.
  EXPECT_TRUE(trims.await([&](int count) { return count > before; }));
  EXPECT_LT(residentKiB() - resident, kOneCopyKiB * 3 / 4);
}

}  // namespace
}  // namespace korvu::test
