#include <gtest/gtest.h>
#include <malloc.h>

#include "managers/ZTTaskBaseManage.h"
#include "support/Xml.h"
#include "support/posix/PeakMemory.h"

namespace korvu::test {
namespace {

// How much the reading of one task with this text in `attribute` of the task, or of its one file,
// grows the process.
long growthOfATaskWith(const char* where, const std::string& text) {
  const std::string task = std::string(where) == "context"
                               ? "<Task id='1' context='" + text + "'/>"
                               : "<Task id='1'><files><f n='" + text + "'/></files></Task>";
  const std::string body = xml("<TaskList>" + task + "</TaskList>");
  // What was freed while the body was made is given back, so that no reading can hide in it.
  malloc_trim(0);
  peakSinceLast();
  const long before = peakSinceLast();
  ZTPlayTaskManage().onResponse(RequestType::kPlayTaskList, MessageBody(body));
  return peakSinceLast() - before;
}

// A text of invalid bytes is mended as it is copied into its record, with no whole copy on the
// way. It then costs less than a valid text as long as the mended one, whose tree holds three
// times as much.
TEST(MendingMemory, AnInvalidTextIsMendedWithoutACopyOfItsOwn) {
  constexpr std::size_t kBytes = std::size_t{2} << 20;
  for (const char* where : {"context", "n"}) {
    SCOPED_TRACE(where);
    const long plain = growthOfATaskWith(where, std::string(3 * kBytes, 'x'));
    const long invalid = growthOfATaskWith(where, std::string(kBytes, '\xff'));
    EXPECT_LT(invalid, plain);
  }
}

}  // namespace
}  // namespace korvu::test
