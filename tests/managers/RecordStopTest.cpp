#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "core/support/Text.h"
#include "managers/OwnedTask.h"
#include "managers/RecordReading.h"
#include "managers/TaskXml.h"
#include "managers/ZTMicManage.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

// A stop that comes once the tree of one long record is made ends the reading of that record: what
// it reads is counted, with the stop and without.
TEST(RecordStop, AStopEndsTheRecordBeingRead) {
  constexpr int kEntries = 100'000;
  const std::string badText(1'000'000, '\xff');
  const std::string ids = "1" + repeat(",1", kEntries - 1);
  const auto micTerminals = [](const XmlReader& mic, ArrayStore& arrays) {
    return static_cast<std::size_t>(ZTMicManage::parseMicElement(mic, arrays).termCount);
  };
  const struct {
    const char* what;
    std::string element;
    std::function<std::size_t(const XmlReader&, ArrayStore&)> read;
    std::size_t whole;
  } cases[] = {
      {"a task's files",
       "<Task id='1'><files>" + repeat("<f n='x'/>", kEntries) + "</files></Task>",
       [](const XmlReader& task, ArrayStore& arrays) {
         return static_cast<std::size_t>(readTaskElement(task, arrays).fileCount);
       },
       kEntries},
      {"a task's context of bad bytes", "<Task id='1' context='" + badText + "'/>",
       [](const XmlReader& task, ArrayStore& arrays) {
         return static_cast<std::size_t>(readTaskElement(task, arrays).contextLength);
       },
       3 * badText.size()},
      {"a task's context copied", "<Task/>",
       [&](const XmlReader& task, ArrayStore& arrays) {
         MZRTask copied = korvuNewTask();
         attachReceivedContext(copied, badText, arrays, task.stop());
         return static_cast<std::size_t>(copied.contextLength);
       },
       3 * badText.size()},
      {"a microphone's terminals", "<Mic id='1' term='" + ids + "'/>", micTerminals, kEntries},
      // Two ids that a long run of commas parts, which the split passes whole unless it sees the
      // stop by the bytes passed.
      {"a microphone's terminals far apart",
       "<Mic id='1' term='1" + std::string(4 * StopCheck::kBytesBetween, ',') + "2'/>",
       micTerminals, 2},
  };
  for (const auto& [what, element, read, whole] : cases) {
    SCOPED_TRACE(what);
    for (const bool stopped : {false, true}) {
      std::atomic<bool> stop = false;
      const std::string text = xml(element);
      const MessageBody body(text, &stop);
      const XmlReader found = body.find();
      ASSERT_TRUE(found);
      stop = stopped;
      ArrayStore arrays;
      const std::size_t count = read(found, arrays);
      if (stopped) {
        EXPECT_LT(count, whole);
      } else {
        EXPECT_EQ(count, whole);
      }
    }
  }
}

// What a stop has cut short is void.
TEST(RecordStop, ARecordReadAfterAStopIsNothing) {
  std::atomic<bool> stop = false;
  const std::string text = xml("<Task id='1'><files><f n='x'/></files></Task>");
  const MessageBody body(text, &stop);
  const XmlReader task = body.find();
  EXPECT_TRUE(readRecord(body, task, readTaskElement));
  stop = true;
  EXPECT_FALSE(readRecord(body, task, readTaskElement));
}

}  // namespace
}  // namespace korvu::test
