#include <gtest/gtest.h>

#include "managers/ZTBroadcastManage.h"
#include "managers/ZTCaptrueManage.h"
#include "managers/ZTFireManage.h"
#include "managers/ZTLogManage.h"
#include "managers/ZTMicManage.h"
#include "managers/ZTRegionManage.h"
#include "managers/ZTServerConfigManage.h"
#include "managers/ZTSwitchPowerManage.h"
#include "managers/ZTTaskBaseManage.h"
#include "managers/ZTTerminalManage.h"
#include "support/Xml.h"
#include "support/posix/AllocatedBytes.h"
#include "support/posix/PeakMemory.h"

namespace korvu::test {
namespace {

struct Handler {
  const char* name;
  const char* list;
  void (*read)(const MessageBody& body);
  /// What stands before the list at the top level.
  const char* before = "";
};

void PrintTo(const Handler& handler, std::ostream* out) { *out << handler.name; }

// Each body is within the node limit, and its tree would take about 220 MB. These handlers read
// one record of it, or none, and none of them may make it one tree, whatever was asked of the body
// before.
class OneReader : public testing::TestWithParam<Handler> {};

TEST_P(OneReader, ReadsTheListChildByChild) {
  const auto& [name, list, read, ahead] = GetParam();
  const std::string text =
      xml(std::string(ahead) + "<" + list + ">" + repeat("<a/>", 1'000'000) + "</" + list + ">");
  for (const bool afterAnotherName : {false, true}) {
    SCOPED_TRACE(afterAnotherName ? "after a find of another name" : "fresh");
    const MessageBody body(text);
    peakSinceLast();
    const long before = peakSinceLast();
    if (afterAnotherName) body.find("z");
    read(body);
    EXPECT_LT(peakSinceLast() - before, 32 << 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryHandler, OneReader,
    testing::Values(
        Handler{"TerminalPush", "TerminalList",
                [](const MessageBody& body) { ZTTerminalManage::parseTerminal(body); }},
        Handler{
            "MicById", "MicList",
            [](const MessageBody& body) { ZTMicManage().onResponse(RequestType::kMicGet, body); }},
        Handler{"CapturePush", "CapList",
                [](const MessageBody& body) { ZTCaptrueManage::parseCap(body); }},
        Handler{"FireById", "FireList",
                [](const MessageBody& body) { ZTFireManage::parseFire(body); }},
        Handler{"SwitchPowerPush", "SwitchPowerList",
                [](const MessageBody& body) { ZTSwitchPowerManage::parseSwitchPower(body); }},
        Handler{"BroadcastPush", "BroadcastList",
                [](const MessageBody& body) { ZTBroadcastManage().onServerSet(body); }},
        Handler{"RegionPush", "BroadcastRegions",
                [](const MessageBody& body) { ZTRegionManage().onServerSet(body); }},
        Handler{"RegionList", "BroadcastRegions",
                [](const MessageBody& body) { ZTRegionManage::parseRegionList(body); }},
        Handler{"TerminalPushSecond", "TerminalList",
                [](const MessageBody& body) { ZTTerminalManage::parseTerminal(body); }, "<x/>"},
        Handler{"BroadcastPushSecond", "BroadcastList",
                [](const MessageBody& body) { ZTBroadcastManage().onServerSet(body); },
                "<Region id='1'/>"},
        Handler{"RegionPushWithTheRegionFirst", "BroadcastRegions",
                [](const MessageBody& body) { ZTRegionManage().onServerSet(body); },
                "<Region id='3'/>"},
        Handler{"TaskAnswerOfAnotherKind", "Other",
                [](const MessageBody& body) {
                  ZTPlayTaskManage().onResponse(RequestType::kPlayTaskList, body);
                }},
        Handler{"ServiceLog", "ServiceLogList",
                [](const MessageBody& body) {
                  ZTLogManage().onResponse(RequestType::kServiceLog, body);
                }},
        Handler{"Directory", "DirectoryList",
                [](const MessageBody& body) {
                  ZTServerConfigManage().onResponse(RequestType::kDirectoryGet, body);
                }},
        Handler{"Storage", "StorageInfo",
                [](const MessageBody& body) {
                  ZTServerConfigManage().onResponse(RequestType::kStorage, body);
                }}),
    [](const testing::TestParamInfo<Handler>& row) { return std::string(row.param.name); });

// An element beyond the node limit, which its scan alone has judged, is refused before any of its
// tree is made.
TEST(OneReader, RefusesAnElementBeyondTheLimitBeforeMakingAnyOfIt) {
  const std::string text = xml("<Region id='1'>" + repeat("<t id='1'/>", 2'000'000) + "</Region>");
  const MessageBody body(text);
  ASSERT_EQ(body.firstName(), "Region");
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_FALSE(body.find("Region"));
  EXPECT_LT(peakSinceLast() - before, 32 << 10);
}

// Its kind is told from the names of its top-level elements, which may be as many as a tree may
// have nodes, without making any of them.
TEST(OneReader, TellsTheKindWithoutMakingAnElement) {
  const std::string text = xml(repeat("<a/><b/>", 500'000) + "<Region/>");
  const MessageBody body(text);
  ASSERT_EQ(body.firstName(), "a");
  peakSinceLast();
  const long before = peakSinceLast();
  EXPECT_EQ(body.kind(), MessageKind::Region);
  EXPECT_LT(peakSinceLast() - before, 32 << 10);
}

// An element found is let go before a list is walked, so that a body never holds two trees.
TEST(OneReader, HoldsOneTreeAtATime) {
  const std::string text =
      xml("<big>" + repeat("<a/>", 100'000) + "</big><List><c/></List><Items><c/></Items>");
  for (const char* list : {"List", "Items"}) {
    SCOPED_TRACE(list);
    const MessageBody body(text);
    body.kind();  // The outline, which stays.
    const auto since = [before = allocatedBytes()] {
      return static_cast<std::ptrdiff_t>(allocatedBytes() - before);
    };
    ASSERT_TRUE(body.find("big"));
    const std::ptrdiff_t tree = since();
    std::ptrdiff_t during = 0;
    const auto measure = [&] { return during = since(), true; };
    if (std::string_view(list) == "List") {
      body.forEachChild(list, [&](const XmlReader&, std::size_t) { return measure(); });
    } else {
      body.forEachElement(list, [&](const XmlReader&) { return measure(); });
    }
    EXPECT_LT(during, tree / 2);
  }
}

int pushedRegion = 0;

// Beside a long list, a top-level region is made alone.
TEST(OneReader, MakesARegionBesideAListAlone) {
  const std::string text = xml("<BroadcastRegions>" + repeat("<a/>", 1'000'000) +
                               "</BroadcastRegions><Region id='3'><t id='4'/></Region>");
  ZTRegionManage regions;
  regions.setCallbacks(
      nullptr, nullptr,
      +[](ZTRegion* region) { pushedRegion = region->terminalCount == 1 ? region->id : -1; });
  peakSinceLast();
  const long before = peakSinceLast();
  regions.onServerSet(MessageBody(text));
  EXPECT_LT(peakSinceLast() - before, 32 << 10);
  EXPECT_EQ(pushedRegion, 3);
}

}  // namespace
}  // namespace korvu::test
