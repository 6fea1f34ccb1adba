#include "managers/RecordReading.h"

namespace korvu {

void reportOverBudget() noexcept {
  static_assert(kRecordBudget == std::size_t{256} << 20, "the diagnostic names the budget");
  printDiagnostic("the records of a body would take more than 256 MiB; the body was dropped");
}

}  // namespace korvu
