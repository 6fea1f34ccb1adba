#include <gtest/gtest.h>

#include "managers/ZTLogManage.h"
#include "managers/ZTRegionManage.h"
#include "managers/ZTUserManage.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

// The logic holds whatever the figures, so a small budget shows it at a small cost.
constexpr std::size_t kBudget = std::size_t{1} << 20;

MessageBody withinBudget(const std::string& text) {
  BodyLimits limits;
  limits.records = {.floor = kBudget, .perByte = 1, .ceiling = kBudget};
  return MessageBody(text, nullptr, limits);
}

int recordsThatFit(std::size_t bytes) { return static_cast<int>(kBudget / bytes); }

TEST(RecordBudget, AListIsRefusedOnceTheRecordsMadeSoFarWouldTakeMore) {
  // Records that would fit, but for the ids of the last user.
  const std::string ids = repeat("<t/>", 2 * sizeof(ZTUser) / sizeof(std::int32_t));
  const std::string users = repeat("<a/>", recordsThatFit(sizeof(ZTUser)) - 1);
  EXPECT_TRUE(
      ZTUserManage::parseUserList(withinBudget(xml("<UserList>" + users + "<a/></UserList>"))));
  EXPECT_FALSE(ZTUserManage::parseUserList(withinBudget(
      xml("<UserList>" + users + "<a><TermList>" + ids + "</TermList></a></UserList>"))));

  // Only the children called Region make regions, so their number is not known before they are.
  const std::string others = repeat("<x/>", 2 * recordsThatFit(sizeof(ZTRegion)));
  const auto regions = [&](int count) {
    const std::string text =
        "<BroadcastRegions>" + others + repeat("<Region id='1'/>", count) + "</BroadcastRegions>";
    return ZTRegionManage::parseRegionList(withinBudget(xml(text))).records.size();
  };
  EXPECT_EQ(regions(recordsThatFit(sizeof(ZTRegion)) / 2), recordsThatFit(sizeof(ZTRegion)) / 2);
  EXPECT_EQ(regions(recordsThatFit(sizeof(ZTRegion)) + 1), 0u);
  // While they grow from room for 1,024 to more, the old room is still held.
  EXPECT_EQ(regions(recordsThatFit(sizeof(ZTRegion)) - 1024),
            recordsThatFit(sizeof(ZTRegion)) - 1024);
  EXPECT_EQ(regions(recordsThatFit(sizeof(ZTRegion)) - 1023), 0u);
}

// The lines of the log are kept, and copied for the host, so each counts twice.
TEST(RecordBudget, TheLinesOfTheLogCountTwice) {
  const auto linesOf = [](int count) {
    ZTLogManage log;
    log.onResponse(RequestType::kServiceLog,
                   withinBudget(xml("<ServiceLogList>" + repeat("<logline time='1'/>", count) +
                                    "</ServiceLogList>")));
    ZTServiceLogData lines;
    log.appendLinesTo(lines);
    return lines.size();
  };
  const int fit = recordsThatFit(2 * sizeof(ZTServiceLogDataField));
  EXPECT_EQ(linesOf(fit), static_cast<std::size_t>(fit));
  EXPECT_EQ(linesOf(fit + 1), 0u);
}

}  // namespace
}  // namespace korvu::test
