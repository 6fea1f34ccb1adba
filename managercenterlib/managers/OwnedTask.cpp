#include "managers/OwnedTask.h"

namespace korvu {

bool hasMissingArray(const MZRTask& task) {
  return isMissingArray(task.execs, task.execCount) || isMissingArray(task.files, task.fileCount) ||
         isMissingArray(task.terminalIds, task.terminalCount) ||
         isMissingArray(task.context, task.contextLength) ||
         (task.vol != kTaskVolumeUniform && isMissingArray(task.terminalVolumes, task.volumeCount));
}

std::string_view contextOf(const MZRTask& task) {
  std::size_t length = 0;
  while (task.context && length < task.contextLength && task.context[length] != '\0') ++length;
  return {task.context, length};
}

// Without room the task has no context, rather than the one it was copied from. A long one is
// copied a stretch at a time, so that a stop is seen.
void attachContext(MZRTask& task, std::string_view text, ArrayStore& arrays,
                   const std::atomic<bool>* stop) {
  constexpr std::size_t kBytesBetweenStopChecks = std::size_t{1} << 20;
  task.context = nullptr;
  task.contextLength = 0;
  std::pmr::vector<char> terminated = arrays.room<char>(text.size() + 1);
  if (arrays.isOverspent()) return;
  for (std::string_view rest = text; !rest.empty();) {
    if (stop && stop->load(std::memory_order_relaxed)) return;
    const std::string_view stretch = rest.substr(0, kBytesBetweenStopChecks);
    terminated.insert(terminated.end(), stretch.begin(), stretch.end());
    rest.remove_prefix(stretch.size());
  }
  terminated.push_back('\0');
  task.context = arrays.keep(std::move(terminated));
  task.contextLength = static_cast<std::uint32_t>(text.size());
}

MZRTask copyTask(const MZRTask& task, ArrayStore& arrays) {
  MZRTask copy = task;
  arrays.duplicate(copy.execs, copy.execCount);
  arrays.duplicate(copy.files, copy.fileCount);
  arrays.duplicate(copy.terminalIds, copy.terminalCount);
  arrays.duplicate(copy.terminalVolumes, copy.volumeCount);
  if (task.context) attachContext(copy, contextOf(task), arrays);
  return copy;
}

MZRTask withoutArrays(MZRTask task) {
  task.execs = nullptr;
  task.files = nullptr;
  task.terminalIds = task.terminalVolumes = nullptr;
  task.context = nullptr;
  task.execCount = task.fileCount = task.terminalCount = task.volumeCount = 0;
  task.contextLength = 0;
  return task;
}

void OwnedTask::copyFrom(const MZRTask& other) {
  ArrayStore arrays;  // `other` may point into the present ones.
  record = copyTask(other, arrays);
  arrays_ = std::move(arrays);
}

void OwnedTask::freeArrays() {
  record = withoutArrays(record);
  arrays_ = {};
}

}  // namespace korvu
