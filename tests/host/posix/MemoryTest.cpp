#include <dlfcn.h>
#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <fstream>
#include <optional>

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

/// Over 1 MiB, most of it in names that the records cut short.
std::string longList() {
  return "<CapList>" + repeat("<Cap id='2' name='" + std::string(1000, 'n') + "'/>", 1100) +
         "</CapList>";
}

/// Memory of the host's that is resident while it lives, whatever the heap does.
class Resident {
 public:
  explicit Resident(std::size_t bytes)
      : bytes_(bytes),
        block_(mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
    EXPECT_NE(block_, MAP_FAILED);
    EXPECT_EQ(madvise(block_, bytes_, MADV_POPULATE_WRITE), 0);
  }
  ~Resident() { munmap(block_, bytes_); }
  Resident(const Resident&) = delete;
  Resident& operator=(const Resident&) = delete;

 private:
  const std::size_t bytes_;
  void* const block_;
};

// The heap gives most of what a body took back by itself, and giving back the rest walks every
// heap of the process, the host's too. So it waits for the callbacks of a long body to return, and
// for the process to hold much more than before; a long list that holds little is not worth it.
TEST_F(Memory, IsGivenBackOnceALongBodyHasLeftMuchMoreResident) {
  const int before = trims.get();
  EXPECT_EQ(eventsOf(repeat(setPush("<CapList><Cap id='1'/></CapList>"), 100)).size(), 100u);
  const std::string list = longList();
  EXPECT_EQ(eventsOf(this->list(kCapture), list).size(), 1u);
  EXPECT_EQ(trims.get(), before);

  // Kept by the host from a callback on: more than the least that is worth giving back.
  std::optional<Resident> kept;
  std::atomic<int> duringCallback = -1;
  reactWith([&](const Event& event) {
    if (event.type == kOnCaptureList && !kept) {
      kept.emplace(std::size_t{128} << 20);
      duringCallback = trims.get();
    }
  });
  EXPECT_EQ(eventsOf(this->list(kCapture), list).size(), 1u);
  EXPECT_TRUE(trims.await([&](int count) { return count > before; }));
  EXPECT_EQ(duringCallback, before);
  // What is resident once the heap has been given back is the mark from then on.
  EXPECT_EQ(eventsOf(this->list(kCapture), list).size(), 1u);
  reactWith({});
  EXPECT_EQ(trims.get(), before + 1);
}

// A stop ends the run at once, and leaves the heap as it is.
TEST_F(Memory, IsNotGivenBackOnceAStopHasBeenAsked) {
  const int before = trims.get();
  std::optional<Resident> kept;
  reactWith([&](const Event& event) {
    if (event.type != kOnCaptureList) return;
    kept.emplace(std::size_t{128} << 20);
    stopRunSystem(handle());
  });
  server().next(answering(longList()));
  list(kCapture)();
  EXPECT_TRUE(becomesUnknown(handle()));
  reactWith({});
  EXPECT_TRUE(kept);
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
// minutes. Its frame and its message would each keep 32 MiB, and a walk through the heap would
// find neither.
TEST_F(Memory, KeepsNoTextOfAMessageThatHasBeenRead) {
  constexpr long kOneCopyKiB = 32 << 10;
  const std::string body =
      xml("<Nobody><a>" + std::string(kOneCopyKiB << 10, 'x') + "</a></Nobody>");
  // Made before the count starts, and kept until it ends. The push behind the message shows when
  // it has been read.
  const std::string frames = serverFrame(message("SET MZR/1.0\r\n", body)) +
                             serverFrame(setPush("<CapList><Cap id='1'/></CapList>"));
  settle();
  takeEvents();
  const long resident = residentKiB();
  server().peer()->sendBytes(frames);
  const Events read = takeEvents(1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].type, kOnCaptureItem);
  EXPECT_TRUE(eventually([&] { return residentKiB() - resident < kOneCopyKiB * 3 / 4; }));
}

}  // namespace
}  // namespace korvu::test
