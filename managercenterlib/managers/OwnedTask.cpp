#include "managers/OwnedTask.h"

#include <algorithm>

#include "core/support/Text.h"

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

namespace {

bool isSet(const std::atomic<bool>* stop) { return stop && stop->load(std::memory_order_relaxed); }

// Without room the task has no context, rather than the one it was copied from; nor has it one
// once `stop` is set, which a long context is made a stretch at a time to see. `fill` gives false
// when it has seen the stop.
template <class Fill>
void attachContextOf(std::size_t length, Fill fill, MZRTask& task, ArrayStore& arrays,
                     const std::atomic<bool>* stop = nullptr) {
  constexpr std::size_t kBytesBetweenStopChecks = std::size_t{1} << 20;
  task.context = nullptr;
  task.contextLength = 0;
  std::pmr::vector<char> terminated = arrays.room<char>(length + 1);
  if (arrays.isOverspent()) return;
  while (terminated.size() < length + 1) {
    if (isSet(stop)) return;
    terminated.resize(std::min(length + 1, terminated.size() + kBytesBetweenStopChecks));
  }
  if (!fill(terminated.data())) return;
  task.context = arrays.keep(std::move(terminated));
  task.contextLength = static_cast<std::uint32_t>(length);
}

}  // namespace

void attachContext(MZRTask& task, std::string_view text, ArrayStore& arrays) {
  attachContextOf(
      text.size(),
      [&](char* out) {
        text.copy(out, text.size());
        return true;
      },
      task, arrays);
}

void attachReceivedContext(MZRTask& task, std::string_view received, ArrayStore& arrays,
                           const std::atomic<bool>* stop) {
  const std::size_t length = validUtf8Length(received, stop);
  attachContextOf(
      length,
      [&](char* out) {
        copyValidUtf8(received, out, stop);
        return !isSet(stop);
      },
      task, arrays, stop);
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
