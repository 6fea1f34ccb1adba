// Requests and readers that the managers keep although the centre never uses them.

#include <gtest/gtest.h>

#include "managers/QJCallStrategyMgr.h"
#include "managers/ZTLevelManage.h"
#include "managers/ZTLogManage.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

std::string withBody(const std::string& lines, std::string_view elements) {
  const std::string body = xml(elements);
  return lines + "ContextLength: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(UnsentRequests, AreWrittenLikeTheSentOnes) {
  std::int32_t ids[] = {4};
  const QJCallStrategy strategies[] = {{100, "a", ids, 1, 2}, {7, "b", nullptr, 0, 0}};
  const ZTLevel level = {9, "n", 2, 3};
  const struct {
    std::string wire;
    std::string expected;
  } cases[] = {
      {ZTLevelManage::buildAddRequest(level, 5),
       withBody("ADD MZR/1.0\r\nCSeq: 5\r\nData: Level\r\n",
                R"(<Level id="9" name="n" lv="2" type="3" />)")},
      {ZTLevelManage::buildUpdateRequest(ZTLevel{}, 5),
       withBody("SET MZR/1.0\r\nCSeq: 5\r\nData: Level\r\nId: 65535\r\n",
                R"(<Level id="65535" name="" lv="10" type="1" />)")},
      {ZTLevelManage::buildDeleteRequest(9, 5),
       "DELETE MZR/1.0\r\nCSeq: 5\r\nType: Level\r\nId: 9\r\n\r\n"},
      {QJCallStrategyMgr::buildSetListRequest(strategies, 5),
       withBody("SET MZR/1.0\r\nCSeq: 5\r\nData: CallStrategys\r\n",
                R"(<CallStrategys><CallStrategy name="a" user_id="2"><t id="4" /></CallStrategy>)"
                R"(<CallStrategy id="7" name="b" user_id="0" /></CallStrategys>)")},
  };
  for (const auto& [wire, expected] : cases) EXPECT_EQ(wire, expected);
}

TEST(UnsentRequests, TheLogIsReadFromAWholeMessage) {
  ZTLogManage log;
  const auto lines = [&] {
    ZTServiceLogData copy;
    log.appendLinesTo(copy);
    std::string text;
    for (const ZTServiceLogDataField& line : copy) text += std::to_string(line.time) += line.user;
    return text;
  };
  const std::string head = "MZR/1.0 200 OK\r\nCSeq: 3\r\n\r\n";
  EXPECT_EQ(log.readReceivedText(head + xml("<ServiceLogList><logline time='1' user='u'/>"
                                            "<logline/><logline time='2'/></ServiceLogList>")),
            0);
  EXPECT_EQ(lines(), "1u2");
  EXPECT_EQ(log.readReceivedText(""), -1);
  EXPECT_EQ(log.readReceivedText(head + xml("<Other/>")), -1);
  EXPECT_EQ(lines(), "1u2");
  EXPECT_EQ(log.readReceivedText(head + xml("<ServiceLogList/>")), 0);
  EXPECT_EQ(lines(), "");
}

}  // namespace
}  // namespace korvu::test
