#include <gtest/gtest.h>

#include "core/support/Bytes.h"
#include "core/support/Diagnostic.h"
#include "core/support/Machine.h"
#include "core/support/Time.h"
#include "core/support/ZTNetworkInfo.h"
#include "platform/Socket.h"
#include "support/ScratchDirectory.h"
#include "support/TestClock.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;

// The clock is initialised once a process, by whichever test comes first.
const std::time_t processStart = std::time(nullptr);

TEST(Time, TheClockCountsFrom1970OnceInitialisedAndDoesNotWrap) {
  test::FrozenClock clock;
  initClock();
  const std::int64_t startMs = nowMs();
  const std::int64_t startUs = nowUs();
  const std::int64_t initialisedAt = (startMs - startUs / 1000) / 1000;
  EXPECT_GE(initialisedAt, processStart);
  EXPECT_LE(initialisedAt, std::time(nullptr));

  clock.advance(60 * 24h);
  initClock();
  EXPECT_EQ(nowMs() - startMs, 5'184'000'000);
  EXPECT_EQ(nowUs() - startUs, 5'184'000'000'000);
}

TEST(Time, Conversions) {
  EXPECT_EQ(msToNtp(2'500), 0x2'80000000u);
  EXPECT_EQ(hostToNetwork64(0x0102030405060708), 0x0807060504030201);
  EXPECT_EQ(parseCompactTime("20240116080910") - parseCompactTime("20240115070809"), 90'061);
  EXPECT_EQ(parseCompactTime("2024"), -1);
}

TEST(Diagnostic, ARepeatedTextIsPrintedOnceASecond) {
  test::FrozenClock clock;
  ThrottledPrinter printer;
  testing::internal::CaptureStdout();
  for (const char* text : {"a", "b", "c", "d"}) {
    printer.print(text);
    clock.advance(500ms);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ac");
}

TEST(Machine, MakeDirsCreatesAWholePathWithEitherSeparator) {
  const test::ScratchDirectory scratch;
  std::string path = scratch.path().string() + "/a\\b/c";
  EXPECT_EQ(makeDirs(path.data()), 0);
  EXPECT_EQ(path, (scratch.path() / "a" / "b" / "c").string());
  EXPECT_TRUE(std::filesystem::is_directory(path));

  std::string blocked = scratch.write("file", "") + "/d";
  EXPECT_EQ(makeDirs(blocked.data()), -1);
}

TEST(NetworkInfo, ListsLoopbackButNotAheadOfARealInterface) {
  ASSERT_TRUE(platform::startNetworking());
  ZTNetworkInfo::load(false);
  const int count = ZTNetworkInfo::getInterfaceCount();
  int loopback = 0;
  while (loopback < count && ZTNetworkInfo::getInterfaceAddress(loopback) != 0x7f000001) ++loopback;
  EXPECT_STREQ(ZTNetworkInfo::getInterfaceAddressText(loopback), "127.0.0.1");
  EXPECT_STREQ(ZTNetworkInfo::getInterfaceName(loopback), "127.0.0.1");
  EXPECT_EQ(loopback == 0, count == 1);
  EXPECT_STREQ(ZTNetworkInfo::getInterfaceName(count), "");
  platform::stopNetworking();
}

}  // namespace
}  // namespace korvu
