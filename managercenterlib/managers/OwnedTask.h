#pragma once

#include <atomic>
#include <string_view>

#include "core/support/Owned.h"
#include "korvu/korvu.h"

namespace korvu {

/// Whether a host's task promises entries, or a context, behind a null pointer.
bool hasMissingArray(const MZRTask& task);

/// A task's context, no longer than its length field says or its terminator allows.
std::string_view contextOf(const MZRTask& task);

/// Gives `task` a terminated copy of `text` as its context.
void attachContext(MZRTask& task, std::string_view text, ArrayStore& arrays);
/// The same for a text from the server, made valid UTF-8 as it is copied. Once `stop` is set, the
/// copy ends and the task has none.
void attachReceivedContext(MZRTask& task, std::string_view received, ArrayStore& arrays,
                           const std::atomic<bool>* stop = nullptr);

/// A task whose arrays are copies, kept in `arrays`.
MZRTask copyTask(const MZRTask& task, ArrayStore& arrays);

/// `task` with its five arrays null and their counts 0.
MZRTask withoutArrays(MZRTask task);

/// A task that owns its five arrays.
class OwnedTask {
 public:
  OwnedTask() = default;
  explicit OwnedTask(const MZRTask& other) { copyFrom(other); }
  OwnedTask(OwnedTask&&) = default;
  OwnedTask& operator=(OwnedTask&&) = default;

  /// Becomes an independent copy of `other`.
  void copyFrom(const MZRTask& other);
  void freeArrays();

  MZRTask record = korvuNewTask();

 private:
  ArrayStore arrays_;
};

}  // namespace korvu
