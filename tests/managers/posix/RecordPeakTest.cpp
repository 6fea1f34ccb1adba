#include <gtest/gtest.h>

#include "managers/ZTFireManage.h"
#include "managers/ZTTerminalGroupManage.h"
#include "support/Xml.h"
#include "support/posix/PeakMemory.h"

namespace korvu::test {
namespace {

// 80 KB of children without ids would make 250 MB of fire records, and are refused before any is
// made: the reader knows how many there are. Their budget, 93 MB, is not spent on them first.
TEST(RecordBudget, ChildrenWithoutIdsAreRefusedBeforeTheirRecordsAreMade) {
  BodyLimits limits;
  ASSERT_EQ(limits.records.ceiling, std::size_t{256} << 20);
  const std::string text = xml("<FireList>" + repeat("<a/>", 20'000) + "</FireList>");
  const MessageBody body(text, nullptr, limits);
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_FALSE(ZTFireManage::parseFireList(body));
  EXPECT_LT(peakSinceLast() - before, 8 << 10);
  // 80 KB of alarms with ids would make as much, and arrive whole.
  std::string alarms = "<FireList>";
  for (int id = 1; id <= 20'000; ++id) alarms += "<Fire id='" + std::to_string(id) + "'/>";
  alarms = xml(alarms + "</FireList>");
  const auto read = ZTFireManage::parseFireList(MessageBody(alarms, nullptr, limits));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->records.size(), 20'000u);
}

// The groups are read one child at a time, as a list is, and never as one tree: this body's tree
// would take about 150 MB.
TEST(TerminalGroups, AreReadChildByChild) {
  const std::string text = xml("<TerminalGroups>" + repeat("<a/>", 1'000'000) +
                               "<group name='g'><t id='1'/></group></TerminalGroups>");
  const MessageBody body(text);
  ZTTerminalGroupManage groups;
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_EQ(groups.parseGroups(body), 0);
  EXPECT_LT(peakSinceLast() - before, 32 << 10);
  const auto root = groups.copyRoot();
  ASSERT_EQ(root->children.size(), 1u);
  EXPECT_EQ(root->children[0]->name, "g");
  EXPECT_EQ(root->children[0]->terminals, std::vector<int>{1});
}

}  // namespace
}  // namespace korvu::test
