/*
 * Checks how the records of users, regions, schemes, devices and the like travel between host and
 * server. For requests, a record is filled in and the text that reaches the server is compared
 * letter by letter. For answers and pushes, XML bodies are sent and the resulting callbacks are
 * compared in their described form, where fields left at 0 or empty do not appear. The kinds
 * differ in small ways, such as what an empty list reports or whether an add calls back, and the
 * tables pin these down. Further tests cover the memory that a body may claim and how long records
 * are kept.
 */
#include <cstdlib>
#include <cstring>

#include "support/HostTest.h"

namespace korvu::test {
namespace {

using EveryKind = LoggedInTest;
using Directory = LoggedInTest;
using Devices = LoggedInTest;

TEST_F(EveryKind, KeepsItsOwnWayOfReportingAnEmptyList) {
  // The last two columns tell what a list reports for an empty element and for a body that cannot
  // be read. The request and the answer use different words for schemes, SchemeListData and
  // SchemeList, so there is a column for either.
  const struct {
    DataType type;
    CallbackType callback;
    std::string data;
    std::string element;
    const char* empty;
    const char* missing;  // Null for no callback.
  } cases[] = {
      {kTerminal, kOnTerminalList, "TerminalList", "TerminalList", "null", "null"},
      {kPlayTask, kOnPlayTaskList, "TaskList", "TaskList", "null", "null"},
      {kUser, kOnUserList, "UserList", "UserList", "[]", "null"},
      {kRegion, kOnRegionList, "BroadcastRegions", "BroadcastRegions", "[]", "[]"},
      {kMic, kOnMicList, "MicList", "MicList", "[]", "null"},
      {kCapture, kOnCaptureList, "CapList", "CapList", "[]", "null"},
      {kFire, kOnFireList, "FireList", "FireList", "[]", "null"},
      {kMapsItem, kOnMapsItemList, "MapsItemList", "MapsItemList", "[]", "null"},
      {kCallStrategy, kOnCallStrategyList, "CallStrategys", "CallStrategys", "null", "null"},
      {kSchemeData, kOnSchemeList, "SchemeListData", "SchemeList", "[]", nullptr},
  };
  for (const auto& [type, callback, data, element, empty, missing] : cases) {
    SCOPED_TRACE(data);
    EXPECT_EQ(eventsOf(list(type), "<" + element + "/>"), Events({{callback, empty}}));
    EXPECT_EQ(server().lastRequest(), "GET MZR/1.0\r\nCSeq: #\r\nData: " + data + "\r\n\r\n");
    // The element is left open, which makes the body unreadable. Schemes call nothing then, and
    // regions report an empty list as before.
    EXPECT_EQ(eventsOf(list(type), "<" + element + "><a/>"),
              missing ? Events({{callback, missing}}) : Events());

    // Only a list that is waited for can report a refusal.
    server().next(refusing());
    // The list of map items is the one kind here that waits for its answer, so it returns the
    // refusal as 1. The others have returned 0 by then.
    EXPECT_EQ(getDataList(handle(), type), type == kMapsItem ? 1 : 0);
    settle();
    EXPECT_EQ(takeEvents(), Events());
  }
}

// The most that one body's records and their arrays may take, in bytes, however long the body.
constexpr std::size_t kRecordCeiling = std::size_t{256} << 20;

/// `element` once for each record of `bytes` that the most that a budget may be holds, and once
/// more. Such a body is longer than 1 MiB, which gives it that budget.
std::string overBudget(std::string_view element, std::size_t bytes) {
  // The division rounds down, so one more is the first count that goes over. Records of 1000 bytes
  // would give 268435 + 1: the first 268435 take 268,435,000 bytes of the 268,435,456, and the
  // last no longer fits.
  return repeat(element, static_cast<int>(kRecordCeiling / bytes + 1));
}

// One list that has to be refused. The elements begin with the opening tag of their root and leave
// it open, since expectRefused adds the closing tag.
struct OverBudget {
  DataType type;
  std::string elements;
  Events unreadable;  // What the same list gets when its body cannot be read.
};

// Sends a body for each case and expects the same events as for a body that cannot be read, so a
// refusal for size must not show as a shortened list.
class Budget : public EveryKind {
 protected:
  void expectRefused(std::initializer_list<OverBudget> cases) {
    for (const auto& [type, elements, unreadable] : cases) {
      // A body can be over a megabyte long, so a failure names just its first 30 characters.
      SCOPED_TRACE(elements.substr(0, 30));
      // The closing tag is made from the opening one. In "<UserList><a/>" the first > is at
      // position 9, and the 8 characters behind the < give "</UserList>".
      const std::string body = elements + "</" + elements.substr(1, elements.find('>') - 1) + ">";
      const Events events = eventsOf(list(type), body);
      EXPECT_EQ(events.size(), unreadable.size());
      if (events.size() == unreadable.size()) {
        EXPECT_EQ(events, unreadable);
      }
    }
  }
};

TEST_F(Budget, AListWhoseRecordsWouldTakeMoreIsRefusedBeforeTheyAreMade) {
  // An element of four characters stands for a much larger record, so a modest body can ask for a
  // great deal of memory. Schemes stay silent here, as they do for an unreadable body.
  expectRefused({
      {kTerminal,
       "<TerminalList>" + overBudget("<a/>", sizeof(ZTTerminal)),
       {{kOnTerminalList, "null"}}},
      {kPlayTask, "<TaskList>" + overBudget("<a/>", sizeof(MZRTask)), {{kOnPlayTaskList, "null"}}},
      {kUser, "<UserList>" + overBudget("<a/>", sizeof(ZTUser)), {{kOnUserList, "null"}}},
      {kSchemeData, "<SchemeList>" + overBudget("<a/>", sizeof(ZTScheme)), {}},
      // The arrays count too: a task's files are counted before they are made.
      {kPlayTask,
       "<TaskList><a><files>" + overBudget("<f/>", sizeof(MZRFile)) + "</files></a>",
       {{kOnPlayTaskList, "null"}}},
  });
}

// A short body has a budget in proportion to its length, which the regions of these devices pass:
// 80 KB of alarms would take 248 MB. Records that the count of children cannot rule out are counted
// as they are made.
TEST_F(Budget, AListIsRefusedOnceTheRecordsMadeSoFarWouldTakeMore) {
  // The 80 KB are 20,000 alarms of 4 characters. Sixteen regions of 760 bytes come to 12,160 bytes
  // per alarm, or about 243 MB, and the alarms themselves add the rest.
  expectRefused({
      {kMic, "<MicList>" + repeat("<a/>", 38'000), {{kOnMicList, "null"}}},
      {kFire, "<FireList>" + repeat("<a/>", 20'000), {{kOnFireList, "null"}}},
  });
}

// Each alarm holds 16 regions of 760 bytes, so these 1.3 MB take 77 times their length.
TEST_F(Budget, ALawfulListIsReadWhole) {
  std::string alarms;
  // The regions of 8000 alarms take about 97 MB, which is below the ceiling of 256 MiB. The body
  // is longer than 1 MiB, so the full budget applies to it.
  for (int id = 1; id <= 8000; ++id) {
    const std::string n = std::to_string(id);
    alarms += "<Fire id='" + n + "' name='Fire alarm " + n +
              "' ip='192.0.2.1' status='1' type='1'" +
              " memo='Stairs' FireStatus='0'><FireRegion><r i='1' m='1'><t i='7'/></r>" +
              "<r i='2' m='0'><t i='8'/></r></FireRegion></Fire>";
  }
  const Events events = eventsOf(list(kFire), "<FireList>" + alarms + "</FireList>");
  // The lines below read the first event, so the test must not go on without one.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, kOnFireList);
  const std::string& described = events[0].arguments;
  std::size_t records = 0;
  // Counts the alarms by the "{id=" that opens each one. The regions inside them are described
  // with "{i=" and do not match.
  for (std::size_t at = 0; (at = described.find("{id=", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, 8000u);
  EXPECT_NE(described.find("{id=8000 name=Fire alarm 8000 "), std::string::npos);
}

// A pushed list that cannot be read calls nothing.
TEST_F(Budget, APushedListWhoseRecordsWouldTakeMoreCallsNothing) {
  // Both lists report their records one at a time when they are pushed, so a refusal halfway
  // through would leave events behind. There must be none at all.
  for (const auto& [list, bytes] : {std::pair{"TerminalList", sizeof(ZTTerminal)},
                                    {"SwitchPowerList", sizeof(ZTSwitchPower)}}) {
    const std::string name = list;
    EXPECT_EQ(
        eventsOf(setPush("<" + name + ">" + overBudget("<a/>", bytes) + "</" + name + ">")).size(),
        0u)
        << list;
  }
}

TEST_F(EveryKind, KnowsItsDeletionsByTheirType) {
  // The words follow no common pattern: terminals go by 01, map items have an empty type, and
  // three scheme types share one callback.
  const std::pair<std::string_view, int> cases[] = {{"01", kOnTerminalDeleted},
                                                    {"Task", kOnPlayTaskDeleted},
                                                    {"User", kOnUserDeleted},
                                                    {"BroadcastRegions", kOnRegionDeleted},
                                                    {"MIC", kOnMicDeleted},
                                                    {"SW", kOnSwitchPowerDeleted},
                                                    {"CAP", kOnCaptureDeleted},
                                                    {"FR", kOnFireDeleted},
                                                    {"", kOnMapsItemDeleted},
                                                    {"CallStrategys", kOnCallStrategyDeleted},
                                                    {"SchemeData", kOnSchemeDeleted},
                                                    {"AmpSchemeData", kOnSchemeDeleted},
                                                    {"PowerSchemeData", kOnSchemeDeleted}};
  for (const auto& [type, callback] : cases)
    EXPECT_EQ(eventsOf(deletePush(type, 8)), Events({{callback, "8"}})) << type;
  // These near misses show that the match is exact, down to case and a trailing blank. Mic and Cap
  // are the words in the host's own delete requests, while the server's pushes say MIC and CAP.
  for (const char* type : {"Mic", "Cap", "Scheme", "AmpTask", "01 "})
    EXPECT_EQ(eventsOf(deletePush(type, 8)), Events()) << type;
}

TEST_F(EveryKind, AnAddTakesItsIdFromItsOwnAnswer) {
  // The id is passed as a pointer to a member because schemes spell theirs Id. The start is an
  // opening tag up to the attribute's name and is completed with ='42' or ='77'.
  const auto check = [&](DataType type, auto record, auto id, const std::string& start,
                         const Events& callbacks) {
    SCOPED_TRACE(start);
    EXPECT_EQ(eventsOf(add(type, &record), start + "='42'/>"), callbacks);
    EXPECT_EQ(record.*id, 42);

    server().next(refusing());
    // A refused request leaves the record alone, so the 42 from the first add stays.
    EXPECT_EQ(addData(handle(), type, &record), 1);
    EXPECT_EQ(record.*id, 42);

    // Two pushes with id 77 surround an answer that has no record. The add still succeeds and sets
    // the id to 0, so neither the 77 nor the earlier 42 may be found in it.
    server().next([&](Peer& peer, const Request& request) {
      const std::string push = setPush(start + "='77'/>", "Task");
      peer.send(push + okAnswer(request.cseq) + push);
    });
    EXPECT_EQ(addData(handle(), type, &record), 0);
    EXPECT_EQ(record.*id, 0);
    // The pushes can raise events of their own. They are cleared here so that the next kind starts
    // with none.
    settle();
    takeEvents();
  };
  check(kUser, korvuNewUser(), &ZTUser::id, "<User id", {{kOnUserItem, "{id=42 lv=1}"}});
  // Adding a region or a call strategy calls nothing back, while the other kinds in this list
  // report the record with its new id.
  check(kRegion, korvuNewRegion(), &ZTRegion::id, "<Region id", {});
  check(kMapsItem, korvuNewMapsItem(), &QJTerminalMapsViewItem::id, "<MapsItem id",
        {{kOnMapsItem, "{id=42}"}});
  check(kCallStrategy, korvuNewCallStrategy(), &QJCallStrategy::id, "<CallStrategy id", {});
  check(kSchemeData, korvuNewScheme(), &ZTScheme::Id, "<Scheme Id", {{kOnSchemeItem, "{Id=42}"}});
  check(kPlayTask, korvuNewTask(), &MZRTask::id, "<Task id",
        {{kOnPlayTaskAdded,
          "{id=42 type=1 dur=-1 rule=2 bdate=-1 edate=-1 ev=100 emv=100 elv=100}"}});
}

TEST_F(Directory, RequestsReachTheServer) {
  std::int32_t ids[] = {1, 2};
  ZTRegion region = {101, "East", "not sent", 2, ids};
  // An add leaves out the id of a region or a call strategy, so the 100 does not appear below. Map
  // items and schemes send theirs in an add too.
  ZTRegion newRegion = {100, "West", "", 0, nullptr};
  QJTerminalMapsViewItem item = {65535, 2, 3, -4, 5};
  QJCallStrategy strategy = {7, "Night", ids, 2, 9};
  // The count says 2 but there is no array, and the expected text has no t elements.
  QJCallStrategy newStrategy = {100, "Day", nullptr, 2, 0};
  ZTScheme scheme = {5, 6, 7, 0, 2, "Summer", "r"};
  // The order of the header lines is part of the comparison: CSeq comes before Data in some
  // requests and after it in others.
  expectWires({
      {update(kRegion, &region), "SET MZR/1.0\r\nCSeq: #\r\nData: BroadcastRegions\r\nId: 101\r\n",
       R"(<Region id="101" name="East"><t id="1" /><t id="2" /></Region>)"},
      {add(kRegion, &newRegion), "ADD MZR/1.0\r\nCSeq: #\r\nData: BroadcastRegions\r\n",
       R"(<Region name="West" />)"},
      {remove(kRegion, 3), "DELETE MZR/1.0\r\nCSeq: #\r\nData: BroadcastRegions\r\nId: 3\r\n"},
      {update(kMapsItem, &item), "SET MZR/1.0\r\nCSeq: #\r\nData: MapsItem\r\nId: 65535\r\n",
       R"(<MapsItem id="65535" tid="2" type="3" x="-4" y="5" />)"},
      {add(kMapsItem, &item), "ADD MZR/1.0\r\nCSeq: #\r\nData: MapsItem\r\n",
       R"(<MapsItem id="65535" tid="2" type="3" x="-4" y="5" />)"},
      {remove(kMapsItem, 3), "DELETE MZR/1.0\r\nCSeq: #\r\nData: MapsItem\r\nId: 3\r\n"},
      {update(kCallStrategy, &strategy),
       "SET MZR/1.0\r\nCSeq: #\r\nData: CallStrategys\r\nId: 7\r\n",
       R"(<CallStrategy id="7" name="Night" user_id="9"><t id="1" /><t id="2" /></CallStrategy>)"},
      {add(kCallStrategy, &newStrategy), "ADD MZR/1.0\r\nCSeq: #\r\nData: CallStrategys\r\n",
       R"(<CallStrategy name="Day" user_id="0" />)"},
      {remove(kCallStrategy, 3), "DELETE MZR/1.0\r\nCSeq: #\r\nData: CallStrategys\r\nId: 3\r\n"},
      {update(kSchemeData, &scheme), "SET MZR/1.0\r\nCSeq: #\r\nData: SchemeData\r\n",
       R"(<SchemeData Id="5" SchemeName="Summer" Status="0" SchemeRemark="r" level="7" type="2" />)"},
      {add(kSchemeData, &scheme), "ADD MZR/1.0\r\nData: SchemeData\r\nCSeq: #\r\n",
       R"(<SchemeData Id="5" SchemeName="Summer" Status="1" SchemeRemark="r" level="7" type="0" />)"},
      {remove(kSchemeData, 3), "DELETE MZR/1.0\r\nCSeq: #\r\nData: SchemeData\r\nId: 3\r\n"},
      {list(kMediaDir), "GET MZR/1.0\r\nData: MediaDir\r\nCSeq: #\r\n"},
  });
  // The add changes the host's record as well as the text: Status went from 0 to 1 and type from 2
  // to 0. The Id of 5 is now 0, as it is after an add whose answer has no record.
  EXPECT_EQ(describe(scheme), "{SchemeName=Summer SchemeRemark=r level=7 Status=1}");
}

// Each second record lacks what the first had, and must not inherit it.
TEST_F(Directory, AnswersAndPushesReachTheHost) {
  ZTRegion region = korvuNewRegion();
  QJCallStrategy strategy = korvuNewCallStrategy();
  ZTScheme scheme = korvuNewScheme();
  // Regions go by the names of their children: Other and x are skipped, and a t without an id
  // counts as 0. In the lists of map items, call strategies and schemes, a and b are accepted as
  // records. The map item's id 65537 arrives as 1, because 16 bits of it are kept.
  expectAnswers({
      {list(kRegion),
       "<BroadcastRegions><Region id='1' name='a'><t id='2'/><x "
       "id='3'/><t/></Region><Other/><Region/></BroadcastRegions>",
       {{kOnRegionList, "[{id=1 name=a terminals=[2 0]} {}]"}}},
      {update(kRegion, &region), "<Region id='1'/>", {{kOnRegionItem, "{id=1}"}}},
      {list(kMapsItem),
       "<MapsItemList><a id='65537' tid='2' type='3' x='-4' y='5'/><b/></MapsItemList>",
       {{kOnMapsItemList, "[{id=1 tid=2 type=3 x=-4 y=5} {}]"}}},
      {list(kCallStrategy),
       "<CallStrategys><a id='1' name='n' user_id='2'><t id='3'/><t/></a><b/></CallStrategys>",
       {{kOnCallStrategyList, "[{id=1 name=n user_id=2 terminals=[3 0]} {}]"}}},
      {update(kCallStrategy, &strategy),
       "<CallStrategy id='1'/>",
       {{kOnCallStrategyItem, "{id=1}"}}},
      {list(kSchemeData),
       "<SchemeList><a Id='1' SchemeName='n' Status='2' SchemeRemark='r' level='3' "
       "type='4'/><b/></SchemeList>",
       {{kOnSchemeList, "[{Id=1 SchemeName=n SchemeRemark=r level=3 Status=2 type=4} {}]"}}},
      {update(kSchemeData, &scheme),
       "<AmpScheme Id='1' level='3'/>",
       {{kOnSchemeItem, "{Id=1 level=3}"}}},
      {update(kSchemeData, &scheme), "", {}},
      {list(kMediaDir), "<MediaDir directory='/media'/>", {{kOnMediaDir, "/media"}}},
      {list(kMediaDir), "<MediaDir/>", {}},
  });
  // Pushed lists of regions, map items and schemes raise nothing, whereas their single records do.
  // A media directory counts when the push is labelled MediaDir, so /y without that label is
  // dropped.
  expectPushes({
      {setPush("<Region id='1' name='a'><t id='2'/></Region>") + setPush("<Region/>"),
       {{kOnRegionItem, "{id=1 name=a terminals=[2]}"}, {kOnRegionItem, "{}"}}},
      {setPush("<BroadcastRegions><Region id='1'/></BroadcastRegions>"), {}},
      {setPush("<MapsItem id='1'/>") + setPush("<MapsItemList><MapsItem/></MapsItemList>"),
       {{kOnMapsItem, "{id=1}"}}},
      {setPush("<CallStrategy id='1' name='n'/>") + setPush("<CallStrategy/>"),
       {{kOnCallStrategyItem, "{id=1 name=n}"}, {kOnCallStrategyItem, "{}"}}},
      {setPush("<PowerScheme Id='2'/>") + setPush("<SchemeList><Scheme/></SchemeList>"),
       {{kOnSchemeItem, "{Id=2}"}}},
      {setPush("<MediaDir directory='/x'/>", "MediaDir") + setPush("<MediaDir directory='/y'/>"),
       {{kOnMediaDir, "/x"}}},
  });
}

// Hosts read these after their callbacks have returned.
TEST_F(Directory, KeepsTheAnsweredUserAndSchemeAndThePushedRegionUntilTheNext) {
  // The callbacks are plain function pointers, so their lambdas cannot capture and have to leave
  // what they get in statics.
  static const ZTUser* user = nullptr;
  static const ZTRegion* region = nullptr;
  static const ZTScheme* scheme = nullptr;
  const KorvuUserCallback onUser = [](ZTUser* item) { user = item; };
  const KorvuRegionCallback onRegion = [](ZTRegion* item) { region = item; };
  const KorvuSchemeCallback onScheme = [](ZTScheme* item) { scheme = item; };
  ASSERT_EQ(setCallbackHandle(handle(), kOnUserItem, KORVU_CALLBACK(onUser)), 0);
  ASSERT_EQ(setCallbackHandle(handle(), kOnRegionItem, KORVU_CALLBACK(onRegion)), 0);
  ASSERT_EQ(setCallbackHandle(handle(), kOnSchemeItem, KORVU_CALLBACK(onScheme)), 0);

  // Neither an answer without its record nor a push without one replaces what is kept.
  ZTUser added = korvuNewUser();
  ZTScheme summer = korvuNewScheme();
  // Sends what must not touch the kept records: answers without a record, the answer to a list,
  // and pushed lists. Scheme 9 is a full record, yet it belongs to a list and must not take the
  // place of the kept one.
  const auto letOthersGoBy = [&] {
    server().next(answering());
    ASSERT_EQ(updateData(handle(), kUser, &added), 0);
    server().next(answering());
    ASSERT_EQ(updateData(handle(), kSchemeData, &summer), 0);
    server().next(answering("<SchemeList><Scheme Id='9' SchemeName='listed'/></SchemeList>"));
    ASSERT_EQ(getDataList(handle(), kSchemeData), 0);
    server().push(setPush("<BroadcastRegions/>") + setPush("<SchemeList><Scheme/></SchemeList>"));
    settle();
  };

  server().next(answering("<User id='5' name='ann'><TermList><t i='7'/></TermList></User>"));
  ASSERT_EQ(addData(handle(), kUser, &added), 0);
  server().next(answering("<Scheme Id='66' SchemeName='abcdef' level='3'/>"));
  ASSERT_EQ(addData(handle(), kSchemeData, &summer), 0);
  server().push(setPush("<Region id='3' name='east'><t id='8'/></Region>"));
  settle();
  letOthersGoBy();
  // The pointers are read long after their callbacks have returned. The arrays behind them must
  // have lasted as well, which the terminals 7 and 8 show.
  ASSERT_TRUE(user && region && scheme);
  EXPECT_EQ(describe(*user), "{id=5 name=ann lv=1 terminals=[7]}");
  EXPECT_EQ(describe(*region), "{id=3 name=east terminals=[8]}");
  EXPECT_EQ(describe(*scheme), "{Id=66 SchemeName=abcdef level=3}");

  // A pushed scheme is kept as well.
  server().push(setPush("<PowerScheme Id='67' SchemeName='pushed' Status='1'/>"));
  settle();
  letOthersGoBy();
  // There is no level here, although scheme 66 had 3: nothing of the former record shows through
  // in its successor.
  EXPECT_EQ(describe(*scheme), "{Id=67 SchemeName=pushed Status=1}");
}

TEST_F(Directory, TheDeletedSchemeIsReportedWhateverComesBetween) {
  // The second deletion is tried while the first is still waiting and is refused as busy. Neither
  // its 13 nor the pushed scheme 14 may replace the 12 that is reported in the end.
  server().next([&](Peer& peer, const Request& request) {
    EXPECT_EQ(delData(handle(), kSchemeData, 13), 2);
    peer.send(setPush("<Scheme Id='14'/>") + okAnswer(request.cseq));
  });
  EXPECT_EQ(delData(handle(), kSchemeData, 12), 0);
  EXPECT_EQ(takeEvents(), Events({{kOnSchemeItem, "{Id=14}"}, {kOnSchemeDeleted, "12"}}));
}

TEST_F(Directory, TheServerNameIsHandedOutInABufferOfItsOwn) {
  // The buffer belongs to the caller, who releases it with free. After a refusal the pointer is
  // still null, which free accepts.
  const auto nameAfter = [&](Script script) -> std::string {
    server().next(std::move(script));
    char* name = nullptr;
    const int result = getServerName(handle(), &name, 0);
    const std::string text = std::to_string(result) + " " + (name ? name : "null");
    std::free(name);
    return text;
  };
  EXPECT_EQ(nameAfter(refusing()), "1 null");
  EXPECT_EQ(server().lastRequest(), "GET MZR/1.0\r\nData: MachineName\r\nCSeq: #\r\n\r\n");
  // Of the 200 characters 127 are kept, which fill 128 bytes together with the closing zero.
  EXPECT_EQ(nameAfter(answering("<MachineName name='" + repeat("n", 200) + "'/>")),
            "0 " + repeat("n", 127));
  EXPECT_EQ(nameAfter(answering("<MachineName name='one'/>")), "0 one");
  // A pushed name is not taken over. An answer without a name then hands out the last one that was
  // answered.
  server().push(setPush("<MachineName name='pushed'/>", "MachineName"));
  EXPECT_EQ(nameAfter(answering()), "0 one");
}

TEST_F(Devices, RequestsReachTheServer) {
  std::int32_t ids[] = {1, 2};
  unsigned numbers[] = {4, 9};
  ZTMicMapRegion key = {1, {2, "r", "", 0, nullptr}};
  ZTMic mic = {{7, "i", "Desk", 2, 0}, 3, 4, 5, 2, 0, 1, &key, ids, 2, 6};
  ZTMic bare = korvuNewMic();
  // Both counts say 3 but there are no arrays, so the expected text has an empty term and no
  // Region.
  bare.termCount = bare.regionCount = 3;
  ZTCap cap = {{7, "i", "Line", 2, 0}, 3, 4};
  ZTSwitchPower mains = {ids, {7, "i", "Amp", 2, 0}, "not sent", 1};
  ZTFireRegion linkage = {1, "m", korvuNewTask()};
  // The terminals of a fire region are those of its task, and they go out as Term elements inside
  // the r.
  linkage.task.terminalIds = ids;
  linkage.task.terminalCount = 2;
  ZTFire fire = {{7, "i", "Panel", 2, 0}, "not sent", 3, 0, 1, &linkage, 4};

  // The alarm's text runs past the declared array.
  struct {
    ZTMicAlarm alarm;
    char more[100];
  } longer = {{1, numbers, 2, numbers + 1, 1, ""}, ""};
  const std::string text = repeat("!", 300);
  // Copies through a pointer to the whole object, since the text begins at byte 36 and runs on
  // into the member behind the alarm. With its closing zero it takes 301 bytes. The request has to
  // carry all 300 characters, so the zero ends the text and not the declared size.
  std::memcpy(reinterpret_cast<char*>(&longer) + 36, text.c_str(), text.size() + 1);
  // The second pointer starts one number further on and has a count of 1, so term_id holds the 9
  // alone.
  const std::string alarm = R"(<Alarm mic_id="4,9" term_id="9" IsAlarm="1" msg=")" + text + "\" />";

  // Braodcast and Volumn are spelled like this on the wire, and a correction here would no longer
  // match. Deletions of devices name their kind in a Type line, where those of regions and schemes
  // use Data.
  expectWires({
      {get(kMic, 7), "GET MZR/1.0\r\nCSeq: #\r\nData: Mic\r\nId: 7\r\n"},
      {update(kMic, &mic), "SET MZR/1.0\r\nCSeq: #\r\nData: Mic\r\nId: 7\r\n",
       R"(<Mic id="7" code="3" name="Desk" status="2" level="4" ip="i" Volumn="5" isVol="1" )"
       R"(term="1,2" strategy_id="6"><Region key="1" id="2" name="r" /></Mic>)"},
      {update(kMic, &bare), "SET MZR/1.0\r\nCSeq: #\r\nData: Mic\r\nId: 0\r\n",
       R"(<Mic id="0" code="0" name="" status="0" level="0" ip="" Volumn="0" isVol="0" term="" )"
       R"(strategy_id="0" />)"},
      {remove(kMic, 7), "DELETE MZR/1.0\r\nCSeq: #\r\nType: Mic\r\nId: 7\r\n"},
      {update(kMicAlarm, &longer), "SET MZR/1.0\r\nData: Alarm\r\nCSeq: #\r\n", alarm},
      {[&] { return micBroadcast(handle(), 7, numbers, 2); },
       "SET MZR/1.0\r\nCSeq: #\r\nData: MicBroadcast\r\nId: 7\r\n",
       R"(<Braodcast term_id="4,9" />)"},
      {[&] { return micCall(handle(), 7, 8); },
       "SET MZR/1.0\r\nCSeq: #\r\nData: MicCall\r\nId: 7\r\n", R"(<Call called_id="8" />)"},
      {update(kCapture, &cap), "SET MZR/1.0\r\nCSeq: #\r\nData: Cap\r\nId: 7\r\n",
       R"(<Cap id="7" name="Line" level="3" ip="i" status="2" quality="4" />)"},
      {remove(kCapture, 7), "DELETE MZR/1.0\r\nCSeq: #\r\nType: Cap\r\nId: 7\r\n"},
      {update(kSwitchPower, &mains), "SET MZR/1.0\r\nCSeq: #\r\nData: SwitchPower\r\nId: 7\r\n",
       R"(<SwitchPower id="7" name="Amp" status="2" ip="i" sw="1" />)"},
      {remove(kSwitchPower, 7), "DELETE MZR/1.0\r\nCSeq: #\r\nType: SW\r\nId: 7\r\n"},
      {get(kFire, 7), "GET MZR/1.0\r\nCSeq: #\r\nData: Fire\r\nId: 7\r\n"},
      {update(kFire, &fire), "SET MZR/1.0\r\nCSeq: #\r\nData: Fire\r\nId: 7\r\n",
       R"(<Fire id="7" name="Panel" status="2" ip="i"><FireRegion><r i="1" m="m"><Term i="1" />)"
       R"(<Term i="2" /></r></FireRegion></Fire>)"},
      {remove(kFire, 7), "DELETE MZR/1.0\r\nCSeq: #\r\nType: FR\r\nId: 7\r\n"},
  });
}

// Fire regions read their terminals in another way than broadcast regions do: a child of a
// different name, such as x, counts, and one without its number is skipped, which leaves 5 and 6.
TEST_F(Devices, AnswersAndPushesReachTheHost) {
  // isVol is reduced to 0 or 1, so 5 gives 1. Empty entries in term are skipped, and 65541 keeps
  // 16 bits, which leaves 5. Regions are read from the first Region child onward, whatever the
  // later ones are called, so key 9 comes too early and key 3 counts. In the second record the
  // status of 3 is read as 0, and the region is dropped because it has no name attribute.
  expectAnswers({
      {list(kMic),
       "<MicList><Mic id='1' code='2' name='n' status='8' level='3' ip='i' Volumn='4' isVol='5' "
       "term=',3,,65541' strategy_id='6'><Other key='9' name='x'/><Region key='1' id='2' "
       "name='r'/><!-- -->"
       "<Other key='3' name='s'/></Mic><Mic status='3'><Region key='1'/></Mic></MicList>",
       {{kOnMicList,
         "[{id=1 name=n ip=i status=8 code=2 level=3 Volumn=4 isVol=1 hasRegions=1 strategy_id=6 "
         "terminals=[3 5] regions=[{key=1 id=2 name=r} {key=3 name=s}]} {hasRegions=1 "
         "regions=[]}]"}}},
      {get(kMic, 1),
       "<MicList><Mic id='1'/><Mic id='2'/></MicList>",
       {{kOnMicById, "{id=1 regions=[]}"}}},
      {get(kMic, 1), "<MicList/>", {{kOnMicById, "{regions=null}"}}},
      // Only the first record is read, but a body that cannot be parsed has none.
      {get(kMic, 1), "<MicList><Mic id='1'/><Mic id='2' a='1' a='2'/></MicList>", {}},
      {get(kMic, 1), "<MicList><Mic id='1'/><Mic id='2'></Mac></MicList>", {}},
      {get(kMic, 1), "<Mic id='1'/>", {}},
      {list(kCapture),
       "<CapList><Cap id='1' name='n' level='2' ip='i' status='4' quality='3'/></CapList>",
       {{kOnCaptureList, "[{id=1 name=n ip=i status=4 level=2 quality=3}]"}}},
      {list(kFire),
       "<FireList><Fire id='1' type='2' name='n' memo='m' status='1' FireStatus='3' "
       "ip='i'><FireRegion>"
       "<r i='4' m='t'><Term i='5'/><Term/><x i='6'/></r><!-- "
       "--><r/></FireRegion></Fire></FireList>",
       {{kOnFireList,
         "[{id=1 name=n ip=i status=1 memo=m FireStatus=3 type=2 hasRegions=1 "
         "regions=[{i=4 m=t dur=-1 terminals=[5 6]} {dur=-1}]}]"}}},
      {get(kFire, 1),
       "<FireList><Fire id='1'><FireRegion/></Fire><Fire id='2'/></FireList>",
       {{kOnFireItem, "{id=1 hasRegions=1 regions=[]}"}, {kOnFireItem, "{id=2 regions=[]}"}}},
  });
  // Pushed device lists are reported record by record, and a single record outside its list is
  // ignored. A switch status of 16 is read as 0, like the 3 of the microphone above.
  expectPushes({
      {setPush("<MicList><Mic id='1'/></MicList>"), {{kOnMicItem, "{id=1 regions=[]}"}}},
      {setPush("<CapList><Cap id='1'/></CapList>"), {{kOnCaptureItem, "{id=1}"}}},
      {setPush("<FireList><Fire id='1'/></FireList>"), {{kOnFireItem, "{id=1 regions=[]}"}}},
      {setPush("<SwitchPowerList><a id='1' name='n' memo='m' ip='i' status='2' sw='3'/><b "
               "status='16'/></SwitchPowerList>"),
       {{kOnSwitchPowerItem, "{id=1 name=n ip=i status=2 memo=m sw=3}"},
        {kOnSwitchPowerItem, "{}"}}},
      {setPush("<Mic/>") + setPush("<Cap/>") + setPush("<Fire/>") + setPush("<SwitchPower/>"), {}},
  });
}

TEST_F(Devices, HaveSixteenRegionsAtMost) {
  testing::internal::CaptureStdout();
  // Twenty regions come in, the first sixteen are kept, and one line is printed about it. The
  // empty name is needed, since a region without that attribute would not be counted.
  EXPECT_EQ(
      eventsOf(
          setPush("<MicList><Mic>" + repeat("<Region key='1' name=''/>", 20) + "</Mic></MicList>")),
      Events({{kOnMicItem, "{hasRegions=1 regions=[" + repeat("{key=1} ", 15) + "{key=1}]}"}}));
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;

  // The array has 16 entries while the count claims 17, so a writer that followed the count would
  // read past its end.
  std::vector<ZTFireRegion> regions(16, korvuNewFireRegion());
  ZTFire fire = korvuNewFire();
  fire.regions = regions.data();
  fire.regionCount = 17;
  EXPECT_TRUE(
      wireOf(update(kFire, &fire))
          .ends_with("<FireRegion>" + repeat(R"(<r i="0" m="" />)", 16) + "</FireRegion></Fire>"));
}

}  // namespace
}  // namespace korvu::test
