#include "platform/Process.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/Clock.h"
#include "platform/Thread.h"

namespace korvu::platform {
namespace {

constexpr std::chrono::seconds kExitLimit(1);
constexpr std::chrono::milliseconds kExitPollInterval(1);

// Collects the child as soon as it ends, for whatever reason, so that it leaves no zombie.
class CollectedChild : public ChildProcess {
 public:
  ~CollectedChild() override {
    if (id_ == 0) return;
    if (const std::lock_guard guard(mutex_); !ended_) kill(id_, SIGKILL);
    if (collector_.joinable()) {
      collector_.join();
    } else {
      collect();
    }
  }

  void adopt(pid_t id) {
    id_ = id;
    collector_ = Thread([this] { collect(); });
  }

 private:
  // Until the second wait, the id cannot pass to another process, so the destructor's kill is safe.
  void collect() {
    siginfo_t ignored;
    while (waitid(P_PID, id_, &ignored, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    const std::lock_guard guard(mutex_);
    ended_ = true;
    waitpid(id_, nullptr, WNOHANG);
  }

  pid_t id_ = 0;
  Thread collector_;
  std::mutex mutex_;
  bool ended_ = false;  // Guarded by mutex_.
};

bool isRunningAs(pid_t id, std::string_view imageName) {
  const std::string path = "/proc/" + std::to_string(id) + "/stat";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (!file) return false;
  char start[64];
  const std::string_view line(start, std::fread(start, 1, sizeof start, file));
  std::fclose(file);

  // "id (name) state ...", where only the name can hold a parenthesis.
  const std::size_t open = line.find('(');
  const std::size_t close = line.rfind(')');
  return open < close && close != std::string_view::npos &&
         line.substr(open + 1, close - open - 1) == imageName &&
         !line.substr(close).starts_with(") Z");
}

void killProcessById(pid_t id, std::string_view imageName) {
  if (kill(id, SIGKILL) != 0) return;
  const Deadline deadline = after(kExitLimit);
  while (isRunningAs(id, imageName) && Clock::now() < deadline) sleepFor(kExitPollInterval);
}

}  // namespace

std::unique_ptr<ChildProcess> startProcess(const std::string& executable,
                                           std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string path = "./" + executable;
  auto child = std::make_unique<CollectedChild>();

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return nullptr;
  pid_t id = 0;
  const bool started = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1) == 0 &&
                       posix_spawn(&id, path.c_str(), &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return nullptr;
  child->adopt(id);
  return child;
}

void killProcessesByName(std::string_view imageName) {
  const std::unique_ptr<DIR, int (*)(DIR*)> processes(opendir("/proc"), closedir);
  while (const dirent* entry = processes ? readdir(processes.get()) : nullptr) {
    const pid_t id = std::atoi(entry->d_name);
    if (id > 0 && isRunningAs(id, imageName)) killProcessById(id, imageName);
  }
}

}  // namespace korvu::platform
