#include <dlfcn.h>
#include <malloc.h>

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

using Heap = LoggedInTest;

// A long body leaves much of the heap free once its records are gone, and the heap would keep it.
// A walk through the heap after each short message would cost more than the message.
TEST_F(Heap, IsGivenBackOnceTheCallbacksOfALongBodyHaveReturned) {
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

}  // namespace
}  // namespace korvu::test
