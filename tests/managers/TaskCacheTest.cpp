#include <gtest/gtest.h>

#include "managers/ZTTaskBaseManage.h"
#include "support/Describe.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

class TaskCache : public testing::Test, protected ZTPlayTaskManage {
 protected:
  OwnedTask task(const std::string& element) const {
    return OwnedTask(parseTask(MessageBody(xml(element)))->record);
  }
};

TEST_F(TaskCache, AnUpdateRefreshesProgressAndMovesTheTaskToTheEnd) {
  taskCache_.push_back(task("<Task id='1' context='c'><terminals><t i='4'/></terminals></Task>"));
  taskCache_.push_back(task("<Task id='2'/>"));
  EXPECT_EQ(updateCacheFromXml(MessageBody(xml("<Other id='2'/>"))), -1);
  EXPECT_EQ(updateCacheFromXml(MessageBody(xml("<Task exe='9'/><Task id='1' exe='3' lv='5'/>"))),
            0);

  const OwnedList<MZRTask> copy = copyCacheToArray();
  clearCache();
  const MZRTask& last = copy.records.at(1);
  EXPECT_EQ(std::tuple(last.id, last.exe, last.lv), std::tuple(1, 3, 0));
  EXPECT_STREQ(last.context, "c");
  EXPECT_EQ(describe(last.terminalIds, last.terminalCount), "[4]");
}

TEST_F(TaskCache, ATaskIsTheSameWhenItHasAllThatTheReferenceHas) {
  const std::string exec = "<exec><e i='1' n='t'/></exec>";
  const std::string files = "<files><f n='a'/></files>";
  const std::string terminals = "<terminals><t i='4'/></terminals>";
  referenceTask_ = task("<Task>" + exec + files + terminals + "</Task>");
  const std::pair<std::string, int> cases[] = {
      {"id='7' btime='1'>" + exec + files + "<terminals><t i='3'/><t i='4'/></terminals>", 0},
      {"id='8'>" + exec + files + terminals, -1},
      {"id='7' week='1'>" + exec + files + terminals, -1},
      {"id='7'><exec><e i='1' n='u'/></exec>" + files + terminals, -1},
      {"id='7'>" + exec + terminals, -1},
      {"id='7'>" + exec + files, -1},
  };
  for (const auto& [rest, result] : cases)
    EXPECT_EQ(isSameTask(task("<Task " + rest + "</Task>").record), result) << rest;
}

}  // namespace
}  // namespace korvu::test
