#include <gtest/gtest.h>

#include "core/support/BudgetedResource.h"
#include "managers/OwnedTask.h"
#include "managers/QJCallStrategyMgr.h"
#include "managers/QJTerminalMapsViewMgr.h"
#include "managers/ZTFireManage.h"
#include "managers/ZTLogManage.h"
#include "managers/ZTMicManage.h"
#include "managers/ZTRegionManage.h"
#include "managers/ZTSwitchPowerManage.h"
#include "managers/ZTTaskBaseManage.h"
#include "managers/ZTTerminalManage.h"
#include "managers/ZTUserManage.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

// The logic holds whatever the figures, so a small budget shows it at a small cost.
constexpr std::size_t kBudget = std::size_t{1} << 20;

MessageBody withinBudget(const std::string& text, std::size_t budget = kBudget) {
  BodyLimits limits;
  limits.records = {.floor = budget, .perByte = 1, .ceiling = budget};
  return MessageBody(text, nullptr, limits);
}

// As many as one block of the budget holds, with the heap's header and pages.
int recordsThatFit(std::size_t bytes) {
  return static_cast<int>(BudgetedResource(kBudget).roomFor(bytes));
}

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
  // While they grow from room for 1,024, which holds 103 pages, to more, the old room is still
  // held: what is left, 153 pages, holds one block of 1,535 regions with the heap's header.
  EXPECT_EQ(regions(1'535), 1'535u);
  EXPECT_EQ(regions(1'536), 0u);
}

// The lines of the log are kept, and copied for the host, so each counts twice; the lines of one
// answer are charged to its body however many came before.
TEST(RecordBudget, TheLinesOfTheLogCountTwice) {
  ZTLogManage log;
  const auto linesOf = [&](int count) {
    log.onResponse(RequestType::kServiceLog,
                   withinBudget(xml("<ServiceLogList>" + repeat("<logline time='1'/>", count) +
                                    "</ServiceLogList>")));
    ZTServiceLogData lines;
    log.appendLinesTo(lines);
    return lines.size();
  };
  const int fit = recordsThatFit(2 * sizeof(ZTServiceLogDataField)) - 1;
  EXPECT_EQ(linesOf(1), 1u);
  EXPECT_EQ(linesOf(fit), static_cast<std::size_t>(fit));
  EXPECT_EQ(linesOf(fit * 2), 0u);
  EXPECT_EQ(linesOf(1), 1u);
  EXPECT_EQ(linesOf(fit * 2), 0u);

  // Children that are not lines make none, and the room taken for the lines before they are known
  // fits the budget, the heap's header and pages included, of any size.
  log.onResponse(RequestType::kServiceLog,
                 withinBudget(xml("<ServiceLogList>" + repeat("<x/>", fit * 4) +
                                  "<logline time='1'/></ServiceLogList>"),
                              1'000'000));
  ZTServiceLogData lines;
  log.appendLinesTo(lines);
  EXPECT_EQ(lines.size(), 1u);
}

// The budget in proportion to the body, under a ceiling that a test can reach quickly: the usual
// factor, and no floor to hide it.
MessageBody underCeiling(const std::string& text, std::size_t ceiling) {
  BodyLimits limits;
  limits.records = {.floor = 0, .perByte = 256, .ceiling = ceiling};
  return MessageBody(text, nullptr, limits);
}

template <class Record>
std::size_t countOf(const ParsedList<Record>& list) {
  return list ? list->records.size() : 0;
}

/// `count` of the tersest element that a server may send for a record, each with its own id.
std::string tersest(std::string_view list, std::string_view element, std::size_t count) {
  std::string text = "<" + std::string(list) + ">";
  for (std::size_t id = 1; id <= count; ++id)
    text += "<" + std::string(element) + " id='" + std::to_string(id) + "'/>";
  return xml(text + "</" + std::string(list) + ">");
}

// A microphone and a fire alarm always hold 16 regions, so they take far more than 256 times their
// tersest element. Each kind is filled to nine tenths of a ceiling.
TEST(RecordBudget, ListsOfTheTersestElementsOfEveryKindArriveWhole) {
  using Parse = std::size_t (*)(const MessageBody&);
  const struct {
    std::string_view list;
    std::string_view element;
    std::size_t recordBytes;
    Parse parse;
  } cases[] = {
      {"TerminalList", "Terminal", sizeof(ZTTerminal),
       [](const MessageBody& body) { return countOf(ZTTerminalManage::parseTerminalList(body)); }},
      {"UserList", "User", sizeof(ZTUser),
       [](const MessageBody& body) { return countOf(ZTUserManage::parseUserList(body)); }},
      {"BroadcastRegions", "Region", sizeof(ZTRegion),
       [](const MessageBody& body) {
         return ZTRegionManage::parseRegionList(body).records.size();
       }},
      {"MicList", "Mic", sizeof(ZTMic) + kMaxDeviceRegions * sizeof(ZTMicMapRegion),
       [](const MessageBody& body) { return countOf(ZTMicManage::parseMicList(body)); }},
      {"FireList", "Fire", sizeof(ZTFire) + kMaxDeviceRegions * sizeof(ZTFireRegion),
       [](const MessageBody& body) { return countOf(ZTFireManage::parseFireList(body)); }},
      {"SwitchPowerList", "SwitchPower", sizeof(ZTSwitchPower),
       [](const MessageBody& body) {
         return countOf(ZTSwitchPowerManage::parseSwitchPowerList(body));
       }},
      {"MapsItemList", "MapsItem", sizeof(QJTerminalMapsViewItem),
       [](const MessageBody& body) {
         return countOf(QJTerminalMapsViewMgr::parseMapsItemList(body));
       }},
      {"CallStrategys", "CallStrategy", sizeof(QJCallStrategy),
       [](const MessageBody& body) {
         return countOf(QJCallStrategyMgr::parseCallStrategyList(body));
       }},
  };
  for (const auto& [list, element, recordBytes, parse] : cases) {
    SCOPED_TRACE(list);
    // Small records reach a smaller ceiling, with as few of them as the large ones.
    const std::size_t ceiling = std::min(kBudget << 4, recordBytes * 22'000);
    const std::size_t count = ceiling / 10 * 9 / recordBytes;
    EXPECT_EQ(parse(underCeiling(tersest(list, element, count), ceiling)), count);
  }
}

struct KindWithRegions {
  const char* list;
  std::size_t (*parse)(const MessageBody& body);
};

void PrintTo(const KindWithRegions& kind, std::ostream* out) { *out << kind.list; }

// Elements of the tersest length that the budget allows for, each with its id: a list of them
// arrives whole up to the ceiling, store and all. Each row has a process of its own, since the
// records of the longest take 243 MB.
class TersestElements : public testing::TestWithParam<std::tuple<KindWithRegions, std::size_t>> {};

TEST_P(TersestElements, FitTheirKindsBudget) {
  const auto& [kind, elements] = GetParam();
  const std::string text =
      xml(std::string("<") + kind.list + ">" + repeat("<a id='0'/>", static_cast<int>(elements)) +
          "</" + kind.list + ">");
  EXPECT_EQ(kind.parse(MessageBody(text)), elements);
}

std::size_t alarmsOf(const MessageBody& body) { return countOf(ZTFireManage::parseFireList(body)); }
std::size_t microphonesOf(const MessageBody& body) {
  return countOf(ZTMicManage::parseMicList(body));
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindWithRegions, TersestElements,
    testing::Combine(testing::Values(KindWithRegions{"FireList", alarmsOf},
                                     KindWithRegions{"MicList", microphonesOf}),
                     testing::Values(std::size_t{5'000}, std::size_t{20'000})),
    [](const auto& row) {
      return std::get<0>(row.param).list + std::to_string(std::get<1>(row.param));
    });

// A walk ends with the child that overspends the budget, as a record whose array has no room does.
TEST(RecordBudget, TheWalkEndsOnceTheBudgetIsOverspent) {
  const std::string text = xml("<List>" + repeat("<a/>", 10) + "</List>");
  BudgetedResource memory;
  int visited = 0;
  EXPECT_FALSE(
      readChildren(MessageBody(text), "List", memory, kBudget, [&](const XmlReader&, std::size_t) {
        if (++visited == 3) memory.refuse();
        return true;
      }));
  EXPECT_EQ(visited, 3);
}

// Whatever the figures of a budget, it is at least its floor and at most its ceiling.
TEST(RecordBudget, KeepsWithinItsBoundsForEveryFactor) {
  const struct {
    RecordBudget budget;
    std::size_t bytes;
    std::size_t kindPerByte;
    std::size_t expected;
  } cases[] = {
      {{.floor = 16, .perByte = 0, .ceiling = 64}, 10, 0, 16},
      {{.floor = 16, .perByte = 0, .ceiling = 64}, 10, 3, 30},
      {{.floor = 16, .perByte = 2, .ceiling = 64}, SIZE_MAX, 0, 64},
      {{.floor = 16, .perByte = 2, .ceiling = 64}, 20, 5, 64},
      {{.floor = 0, .perByte = 256, .ceiling = 1 << 20}, 100, 1000, 100'000},
  };
  for (const auto& [budget, bytes, kindPerByte, expected] : cases)
    EXPECT_EQ(budget.forBody(bytes, kindPerByte), expected) << bytes << " " << kindPerByte;

  // The factors that the header gives.
  const std::string text(1000, ' ');
  const MessageBody body = underCeiling(text, SIZE_MAX);
  EXPECT_EQ(recordBudgetOf<ZTMic>(body), 635'000u);
  EXPECT_EQ(recordBudgetOf<ZTFire>(body), 1'158'000u);
  EXPECT_EQ(recordBudgetOf<ZTTerminal>(body), 256'000u);
}

// The largest lawful lists that a server sends, with the ordinary budget.
TEST(RecordBudget, TheLargestLawfulListsArriveWhole) {
  std::string terminals;
  for (int id = 1; id <= 100'000; ++id) {
    terminals += "<Terminal id='" + std::to_string(id) + "' name='Terminal " + std::to_string(id) +
                 "' ip='192.0.2.1' status='1' volume='40' power='1'/>";
  }
  const auto list = ZTTerminalManage::parseTerminalList(
      MessageBody(xml("<TerminalList>" + terminals + "</TerminalList>")));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->records.size(), 100'000u);

  std::string ids;
  for (int id = 1; id <= 10'000; ++id) ids += "<t id='" + std::to_string(id) + "'/>";
  const auto regions = ZTRegionManage::parseRegionList(
      MessageBody(xml("<BroadcastRegions><Region id='1' name='Everywhere'>" + ids +
                      "</Region></BroadcastRegions>")));
  ASSERT_EQ(regions.records.size(), 1u);
  EXPECT_EQ(regions.records[0].terminalCount, 10'000);
  EXPECT_EQ(regions.records[0].terminalIds[9'999], 10'000);

  std::string files;
  for (int i = 1; i <= 5'000; ++i)
    files += "<f i='" + std::to_string(i) + "' n='/media/Song " + std::to_string(i) + ".mp3'/>";
  ZTPlayTaskManage tasks;
  const auto read = tasks.parseTaskList(MessageBody(
      xml("<TaskList><Task id='1' name='All day'><files>" + files + "</files></Task></TaskList>")));
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].fileCount, 5'000);
}

// Many tiny arrays hold many times their entries, and are charged it: under a mebibyte, 9,514
// arrays of one id, each 32 bytes for its entry and 64 for its holder, and their places, 16,384
// in 135,168 bytes of whole pages. Charged their bytes alone, about 20,000 would be kept.
TEST(RecordBudget, TinyArraysAreChargedWhatTheHeapHoldsForThem) {
  ArrayStore arrays;
  arrays.limitTo(kBudget);
  std::size_t kept = 0;
  try {
    for (;;) {
      std::pmr::vector<std::int32_t> ids = arrays.room<std::int32_t>(1);
      ASSERT_FALSE(arrays.isOverspent());
      ids.push_back(1);
      ASSERT_NE(arrays.keep(std::move(ids)), nullptr);
      ++kept;
    }
  } catch (const OverBudget&) {
  }
  EXPECT_EQ(kept, 9'514u);

  // Room whose entries would fit, but not with the heap's header, is none.
  ArrayStore small;
  small.limitTo(40);
  EXPECT_EQ(small.room<std::int32_t>(10).capacity(), 0u);
  EXPECT_TRUE(small.isOverspent());
}

// A copy that finds no room keeps nothing of the task it was copied from.
TEST(RecordBudget, ACopyWithoutRoomPointsIntoNothingOfItsSource) {
  char context[] = "context";
  std::int32_t terminals[] = {1, 2};
  MZRTask task = korvuNewTask();
  task.context = context;
  task.contextLength = 7;
  task.terminalIds = terminals;
  task.terminalCount = 2;
  ArrayStore arrays;
  arrays.limitTo(0);
  const MZRTask copy = copyTask(task, arrays);
  EXPECT_TRUE(arrays.isOverspent());
  EXPECT_EQ(copy.context, nullptr);
  EXPECT_EQ(copy.contextLength, 0u);
  EXPECT_EQ(copy.terminalIds, nullptr);
  EXPECT_EQ(copy.terminalCount, 0);
}

}  // namespace
}  // namespace korvu::test
