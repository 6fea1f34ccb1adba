#pragma once

#include "support/HostTest.h"
#include "support/MediaPort.h"
#include "support/ScratchDirectory.h"

namespace korvu::test {

inline Events mediaState(KorvuMediaState state) { return {{kOnClientTaskState, describe(state)}}; }

/// A logged-in host that runs client tasks. `Base` is LoggedInTest or one like it.
template <class Base>
class MediaTest : public Base {
 protected:
  /// 417-byte MPEG frames of 26 ms, whose content is all `mark`.
  static constexpr std::size_t kFrameBytes = 417;
  static std::string frames(char mark, int count) {
    return repeat("\xff\xfb\x90\x44" + std::string(kFrameBytes - 4, mark), count);
  }

  /// The mark of each such frame in `sound`.
  static std::string marksOf(std::string_view sound) {
    std::string marks;
    for (std::size_t end = kFrameBytes; end <= sound.size(); end += kFrameBytes)
      marks += sound[end - 1];
    return marks;
  }

  std::string fileOf(char mark, int count) const {
    return scratch_.write(std::string(1, mark) + ".mp3", frames(mark, count));
  }

  /// Starts a client task. Its arrays are gone before the server orders any sound.
  void startTask(TaskType type, const std::vector<std::string>& paths,
                 MZRTask task = korvuNewTask()) {
    std::vector<MZRFile> files(paths.size(), korvuNewFile());
    for (std::size_t i = 0; i < paths.size(); ++i) setText(files[i].path, paths[i]);
    task.type = type;
    task.files = files.data();
    task.fileCount = static_cast<int>(files.size());
    EXPECT_EQ(whenFree(this->update(kClientTask, &task)), 0);
    std::fill(files.begin(), files.end(), korvuNewFile());
  }

  int stopTask() {
    MZRTask task = korvuNewTask();
    return whenFree(this->update(kClientTaskEnd, &task));
  }

  /// The state callbacks that a push causes.
  Events statesAfter(std::string_view push) {
    Events events = this->eventsOf(push);
    std::erase_if(events, [](const Event& event) { return event.type != kOnClientTaskState; });
    return events;
  }

  const ScratchDirectory scratch_;
  MediaPort udp_{MediaPort::Mode::kUdp};
  MediaPort tcp_{MediaPort::Mode::kTcp};
};

}  // namespace korvu::test
