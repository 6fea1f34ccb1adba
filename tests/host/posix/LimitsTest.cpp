#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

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
