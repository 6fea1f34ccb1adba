#include "managers/RecordReading.h"

#include <string>

namespace korvu {

void reportOverBudget(std::size_t budget) {
  printDiagnostic("the records of a body would take more than its budget of " +
                  std::to_string(budget) + " bytes; the body was dropped");
}

}  // namespace korvu
