// The requests and callbacks that no export reaches.

#include <list>

#include "support/CenterTest.h"

namespace korvu::test {
namespace {

using Center = ZTManageCenter;

// Gives the tests a logged-in center_ and a way to put off a request to it. The helpers that
// compare wires and answers take such a request as a function and run it themselves, so that they
// can tie what is sent or called back to that one request.
class Facade : public LoggedInCenterTest {
 protected:
  // Arguments are copied into the closure, and `mutable` lets the copies bind to the MZRTask& of
  // the add and update methods. A request that writes to its task therefore changes the copy and
  // not the test's own. Pointers and std::cref are copied as such, so what they refer to has to
  // outlive the call.
  template <class Method, class... Arguments>
  std::function<int()> call(Method method, Arguments... arguments) {
    return [=, this]() mutable { return (*center_.*method)(arguments...); };
  }
};

// These callbacks have no CallbackType.
constexpr int kOther = -1;

// Joins the parts with single spaces, so an empty part shows as two spaces in a row: 1, "", 2
// gives "1  2". A bool prints as 1 or 0. With no parts, size() - 1 wraps to the largest size and
// substr still gives an empty text.
template <class... Parts>
std::string words(const Parts&... parts) {
  std::ostringstream text;
  ((text << parts << ' '), ...);
  return text.str().substr(0, text.str().size() - 1);
}

// The callbacks are plain function pointers and cannot capture the fixture, so they record through
// a static function.
void note(std::string text) { HostTest::record({kOther, std::move(text)}); }

// A null list is noted as "null" and an empty one as an empty text, so the two can be told apart.
// Entries keep the order of the list.
template <class List, class Describe>
void noteList(const List* list, Describe describeEntry) {
  if (!list) return note("null");
  std::string text;
  for (const auto& entry : *list) text += "(" + describeEntry(entry) + ")";
  note(text);
}

TEST_F(Facade, EveryTaskFamilySpeaksItsOwnNames) {
// Pastes X into eight method names: FAMILY(PlayTask) starts with getPlayTaskList, getPlayTaskById
// and addPlayTask. Their order has to be that of the member pointers in the struct below, several
// of which have the same type and would swap without a compile error.
#define FAMILY(X)                                                                   \
  &Center::get##X##List, &Center::get##X##ById, &Center::add##X, &Center::start##X, \
      &Center::stop##X, &Center::update##X, &Center::update##X##Terminals, &Center::delete##X
  const struct {
    int (Center::*list)();
    int (Center::*get)(int);
    int (Center::*add)(MZRTask&);
    int (Center::*start)(const MZRTask&);
    int (Center::*stop)(const MZRTask&);
    int (Center::*update)(MZRTask&);
    int (Center::*setTerminals)(const MZRTask&);
    int (Center::*remove)(int);
    // The names cannot be derived from one another. TouchAmpTask uses its list's name for a single
    // task too, TouchPowerTask shares its Data names with PowerTask but has an element of its own,
    // and QuickTask differs from PlayTask only in the first two names.
    std::string listData, data, terminalData, element;
    int type;
  } families[] = {
      {FAMILY(PlayTask), "TaskList", "Task", "TaskTerminal", "Task", 1},
      {FAMILY(AmpTask), "AmpTaskList", "AmpTask", "AmpTaskTerminal", "AmpTask", 10},
      {FAMILY(PowerTask), "PowerTaskList", "PowerTask", "PowerTaskTerminal", "PowerTask", 11},
      {FAMILY(QuickTask), "QuickTaskList", "QuickTask", "TaskTerminal", "Task", 1},
      {FAMILY(TouchPlayTask), "TouchSvrPlayTaskList", "TouchSvrPlayTask", "TaskTerminal", "Task",
       13},
      {FAMILY(TouchAmpTask), "TouchSvrAmpTaskList", "TouchSvrAmpTaskList", "AmpTaskTerminal",
       "AmpTask", 14},
      {FAMILY(TouchPowerTask), "PowerTaskList", "PowerTask", "PowerTaskTerminal",
       "TouchSvrPowerTask", 15},
  };
#undef FAMILY
  MZRTask task = korvuNewTask();
  task.id = 5;
  // No family has type 99, so it shows who sets the type: add and update send the family's number
  // instead, while the terminals request sends the 99 as it stands.
  task.type = 99;
  for (const auto& f : families) {
    // The number after CSeq differs from one request to the next, so the texts compared have # in
    // its place.
    const auto lines = [](const std::string& verb, const std::string& data) {
      return verb + " MZR/1.0\r\nCSeq: #\r\nData: " + data + "\r\n";
    };
    EXPECT_EQ(wireOf(call(f.list)), lines("GET", f.listData) + "\r\n");
    EXPECT_EQ(wireOf(call(f.get, 5)), lines("GET", f.data) + "Id: 5\r\n\r\n");
    // Starting and stopping name the task in a Mission line, where getting and deleting use Id.
    EXPECT_EQ(wireOf(call(f.start, task)), lines("RUN", f.data) + "Mission: 5\r\n\r\n");
    EXPECT_EQ(wireOf(call(f.stop, task)), lines("END", f.data) + "Mission: 5\r\n\r\n");
    EXPECT_EQ(wireOf(call(f.remove, 5)), lines("DELETE", f.data) + "Id: 5\r\n\r\n");
    // These three carry XML, of which only the closing element and the type are compared. The
    // space before type in the search keeps it from matching an attribute whose name merely ends
    // in type.
    for (const auto& [wire, start, type] :
         {std::tuple(wireOf(call(f.add, task)), lines("ADD", f.data), f.type),
          std::tuple(wireOf(call(f.update, task)), lines("SET", f.data), f.type),
          std::tuple(wireOf(call(f.setTerminals, task)), lines("SET", f.terminalData), 99)}) {
      EXPECT_TRUE(wire.starts_with(start + "ContextLength: ") &&
                  wire.ends_with("</" + f.element + ">"))
          << wire;
      EXPECT_EQ(numberAfter(" type=\"", wire), type);
    }
  }
}

TEST_F(Facade, OtherTaskFamiliesReportPushesButNoAnswers) {
  const KorvuTaskCallback onTask = [](MZRTask* task) {
    note(task ? words("task", task->id) : "null");
  };
  const KorvuTaskListCallback onList = [](MZRTask*, unsigned) { note("list"); };
  const KorvuDeletedCallback onDeleted = [](int id) { note(words("deleted", id)); };
  center_->setTouchPowerTaskCallbacks(onList, onDeleted, nullptr, nullptr, onTask, onTask, onTask,
                                      onList);
  // The list callback is set, yet the answer to the list request calls nothing. The play task that
  // follows does reach its callback, with type 1, rule 2 and volumes of 100 that its XML does not
  // give.
  expectAnswers({
      {call(&Center::getTouchPowerTaskList), "<PowerTaskList><a/></PowerTaskList>", {}},
      {call(&Center::getPlayTaskById, 1),
       "<Task id='1' dur='0' bdate='0' edate='0'/>",
       {{kOnPlayTaskById, "{id=1 type=1 rule=2 ev=100 emv=100 elv=100}"}}},
  });
  // Both element names arrive under the Data name PowerTask and end in a task callback. As onTask
  // fills three of the slots, the test does not tell which of them was called.
  expectPushes({
      {setPush("<PowerTask id='1'/>", "PowerTask"), {{kOther, "task 1"}}},
      {setPush("<TouchSvrPowerTask id='2'/>", "PowerTask"), {{kOther, "task 2"}}},
      {deletePush("PowerTask", 3), {{kOther, "deleted 3"}}},
  });
}

TEST_F(Facade, DirectoryRequestsReachTheServer) {
  const ZTScheme scheme = {12, 0, 0, 5, 0, "", ""};
  ZTBroadcast broadcast;
  broadcast.id = 1;
  broadcast.code = "c";
  broadcast.name = "n";
  broadcast.status = 2;
  broadcast.level = 3;
  broadcast.ip = "i";
  broadcast.mdir = "d";
  // The update sends neither this flag nor the other e fields: the element expected below has only
  // id, code, name, status, level, ip and mdir, then the three lists.
  broadcast.em = true;
  broadcast.regions = {{4, {5, "", "", 0, nullptr}}};
  broadcast.externals = {6};
  broadcast.files = {{7, 0, "", 0, 0, "f"}};
  // Each entry is a request, its header lines and, where it has one, its XML body. The kind given
  // to the scheme requests picks the name, 1 for Amp and 2 for Power. The first level saved is a
  // default one, which goes out as id 65535, lv 10 and type 1.
  expectWires({
      {call(&Center::renameMic, 1, "n"),
       "SET MZR/1.0\r\nCSeq: #\r\nType: Mic\r\nId: 1\r\nName: n\r\n"},
      {call(&Center::renameCap, 1, "n"),
       "SET MZR/1.0\r\nCSeq: #\r\nType: Cap\r\nId: 1\r\nName: n\r\n"},
      {call(&Center::renameFire, 1, "n"),
       "SET MZR/1.0\r\nCSeq: #\r\nType: FR\r\nId: 1\r\nName: n\r\n"},
      {call(&Center::renameSwitchPower, 1, "n"),
       "SET MZR/1.0\r\nCSeq: #\r\nType: SW\r\nId: 1\r\nName: n\r\n"},
      {call(&Center::getSwitchPowerList), "GET MZR/1.0\r\nCSeq: #\r\nData: SwitchPowerList\r\n"},
      {call(&Center::getSchemeList, 2), "GET MZR/1.0\r\nCSeq: #\r\nData: PowerSchemeListData\r\n"},
      {call(&Center::deleteScheme, scheme, 1),
       "DELETE MZR/1.0\r\nCSeq: #\r\nData: AmpSchemeData\r\nId: 12\r\n"},
      {call(&Center::toggleSchemeStatus, scheme, 2),
       "SET MZR/1.0\r\nCSeq: #\r\nData: PowerSchemeData\r\n",
       R"(<PowerSchemeData Id="12" SchemeName="" Status="0" SchemeRemark="" level="0" type="0" />)"},
      {call(&Center::getBroadcastList), "GET MZR/1.0\r\nCSeq: #\r\nData: BroadcastList\r\n"},
      {call(&Center::getBroadcastById, 1),
       "GET MZR/1.0\r\nCSeq: #\r\nData: Broadcast\r\nId: 1\r\n"},
      {call(&Center::updateBroadcast, std::cref(broadcast)),
       "SET MZR/1.0\r\nCSeq: #\r\nData: Broadcast\r\nId: 1\r\n",
       R"(<Broadcast id="1" code="c" name="n" status="2" level="3" ip="i" mdir="d">)"
       R"(<Region><r key="4" id="5" /></Region><External><r id="6" /></External>)"
       R"(<File><f i="7" n="f" /></File></Broadcast>)"},
      {call(&Center::deleteBroadcast, 1),
       "DELETE MZR/1.0\r\nCSeq: #\r\nType: Broadcast\r\nId: 1\r\n"},
      {call(&Center::getLevelList), "GET MZR/1.0\r\nCSeq: #\r\nData: LevelList\r\n"},
      {call(&Center::saveLevelList, std::list<ZTLevel>{{}, {1, "n", 2, 3}}),
       "SET MZR/1.0\r\nCSeq: #\r\nData: LevelList\r\n",
       R"(<LevelList><Level id="65535" name="" lv="10" type="1" />)"
       R"(<Level id="1" name="n" lv="2" type="3" /></LevelList>)"},
  });
  // Kinds outside the range are refused with -1 by the call itself.
  for (const int kind : {-1, 3}) {
    EXPECT_EQ(center_->getSchemeList(kind), -1);
    EXPECT_EQ(center_->updateScheme(scheme, kind), -1);
  }
}

TEST_F(Facade, DirectoryAnswersReachTheirCallbacks) {
  // Static, so that the captureless callback below can use it and still convert to a function
  // pointer.
  static const auto describeBroadcast = [](const ZTBroadcast& b) {
    return words(b.id, b.code, b.name, b.level, b.ip, b.status, b.mdir, b.esrc, b.em, b.ev, b.emm,
                 b.emv, b.elm, b.elv, describe(b.regions.data(), std::ssize(b.regions)),
                 describe(b.externals.data(), std::ssize(b.externals)),
                 describe(b.files.data(), std::ssize(b.files)));
  };
  center_->setBroadcastCallbacks(
      +[](std::pmr::list<ZTBroadcast>* list) {
        noteList(list, [](const ZTBroadcast& b) { return words(b.id); });
      },
      +[](ZTBroadcast* item) { note(describeBroadcast(*item)); },
      +[](int id) { note(words("deleted", id)); },
      +[](ZTBroadcast* pushed) { note(words("pushed", pushed->id)); });
  center_->setLevelCallbacks(
      +[](std::pmr::list<ZTLevel>* list) {
        noteList(list, [](const ZTLevel& l) { return words(l.id, l.name, l.lv, l.type); });
      },
      nullptr, nullptr);
  center_->setSwitchPowerCallbacks(
      +[](void* list) {
        // This list comes as a void pointer, so the compiler cannot check the cast. It has to name
        // the very type that the center passes, here a std::list and not the std::pmr::list of the
        // other callbacks.
        noteList(static_cast<std::list<ZTSwitchPower>*>(list),
                 [](const ZTSwitchPower& device) { return describe(device); });
      },
      nullptr, nullptr);
  // Broadcasts are handed over by falling id: 3, 9, 5 becomes 9, 5, 3. An em of 256 counts as
  // true, which a cut to one byte would lose. Regions and externals without an id are dropped, but
  // an id of 0 is kept. A level's id is cut to 16 bits, so 65537 becomes 1, and a missing one
  // becomes 65535. An empty answer gives the broadcast callback null but does not call the one for
  // switch power.
  expectAnswers({
      {call(&Center::getBroadcastList),
       "<BroadcastList><a id='3'/><a id='9'/><a id='5'/></BroadcastList>",
       {{kOther, "(9)(5)(3)"}}},
      {call(&Center::getBroadcastList), "", {{kOther, "null"}}},
      {call(&Center::getBroadcastById, 1),
       "<BroadcastList><a id='1' code='c' name='n' level='2' ip='i' status='3' mdir='d' esrc='4' "
       "em='256' "
       "ev='5' emm='0' emv='6' elm='1' elv='7'><Region><r key='1' id='2'/><r key='3'/></Region>"
       "<External><r/><r id='0'/></External><File><f i='1' n='a/f'/></File></a></BroadcastList>",
       {{kOther, "1 c n 2 i 3 d 4 1 5 0 6 1 7 [{key=1 id=2}] [0] [{i=1 path=a/f}]"}}},
      {call(&Center::getLevelList),
       "<LevelList><a id='65537' lv='2' type='3'/><a name='n'/></LevelList>",
       {{kOther, "(1  2 3)(65535 n 10 1)"}}},
      {call(&Center::getSwitchPowerList),
       "<SwitchPowerList><a id='1'/></SwitchPowerList>",
       {{kOther, "({id=1})"}}},
      {call(&Center::getSwitchPowerList), "", {}},
      {call(&Center::updateScheme, korvuNewScheme(), 1), "<AmpScheme Id='1'/>", {}},
      {call(&Center::deleteScheme, korvuNewScheme(), 2), "", {}},
  });
  // Of a pushed list only the first broadcast is reported. The type of a deletion is matched by
  // case: "BROADCAST" reaches the callback and "Broadcast" does not.
  expectPushes({
      {setPush("<BroadcastList><a id='1'/><a id='2'/></BroadcastList>"), {{kOther, "pushed 1"}}},
      {deletePush("Broadcast", 1) + deletePush("BROADCAST", 2), {{kOther, "deleted 2"}}},
      {setPush("<Level/>"), {{kOther, "null"}}},
  });
}

TEST_F(Facade, ServerRequestsReachTheServer) {
  const ZTNetworkSettings network = {0, "i", "m", "g", "a", "d"};
  // Header order is part of the comparison, and some requests put Data before CSeq while others
  // put it after. A time of 5,000,000,000 needs more than 32 bits. The cascade status 65537 goes
  // out as 1, its low 16 bits, and `last` is not sent. In a default ZTCascadeInfo the name and ip
  // are unset, and their attributes are left out.
  expectWires({
      {call(&Center::getNetworkSettings), "GET MZR/1.0\r\nData: Network\r\nCSeq: #\r\n"},
      {call(&Center::setNetworkSettings, network), "SET MZR/1.0\r\nData: Network\r\nCSeq: #\r\n",
       R"(<Network ip="i" mask="m" gateway="g" adaptername="a" description="d" />)"},
      {call(&Center::getServerDateTime), "GET MZR/1.0\r\nData: DateTime\r\nCSeq: #\r\n"},
      {call(&Center::setServerDateTime, 5'000'000'000),
       "SET MZR/1.0\r\nData: DateTime\r\nCSeq: #\r\n", R"(<DateTime time="5000000000" />)"},
      {call(&Center::setMediaDir, "/m"), "SET MZR/1.0\r\nData: MediaDir\r\nCSeq: #\r\n",
       R"(<MediaDir directory="/m" />)"},
      {call(&Center::getDirectory, "/m"), "GET MZR/1.0\r\nData: Directory\r\nCSeq: #\r\n",
       R"(<MediaDir directory="/m" />)"},
      {call(&Center::getStorageInfo), "GET MZR/1.0\r\nData: StorageInfo\r\nCSeq: #\r\n"},
      {call(&Center::formatStorage, "/d"), "SET MZR/1.0\r\nData: FormatStroage\r\nCSeq: #\r\n",
       R"(<MediaDir directory="/d" />)"},
      {call(&Center::setMachineName, "n"), "SET MZR/1.0\r\nData: MachineName\r\nCSeq: #\r\n",
       R"(<MachineName name="n" />)"},
      {call(&Center::getCascadeServer),
       "GET MZR/1.0\r\nCSeq: #\r\nData: CascadeServer\r\nId: 1\r\n"},
      {call(&Center::setCascadeServer, ZTCascadeInfo{2, 3, 65537, 4, "n", "i", 8000}),
       "SET MZR/1.0\r\nCSeq: #\r\nData: CascadeServer\r\nId: 1\r\n",
       R"(<Server id="2" upperId="3" name="n" status="1" ip="i" port="8000" />)"},
      {call(&Center::getUpperServer), "GET MZR/1.0\r\nCSeq: #\r\nData: UpperServer\r\nId: 1\r\n"},
      {call(&Center::setUpperServer, ZTCascadeInfo()),
       "SET MZR/1.0\r\nCSeq: #\r\nData: UpperServer\r\nId: 1\r\n",
       R"(<Server id="0" upperId="0" status="0" port="0" />)"},
      {call(&Center::copyMediaFile, "a", "b"), "SET MZR/1.0\r\nCSeq: #\r\nData: MediaMng\r\n",
       R"(<MediaMng command="copy"><MediaInfo src="a" dst="b" /></MediaMng>)"},
      {call(&Center::moveMediaFile, "a", "b"), "SET MZR/1.0\r\nCSeq: #\r\nData: MediaMng\r\n",
       R"(<MediaMng command="move"><MediaInfo src="a" dst="b" /></MediaMng>)"},
      {call(&Center::backupServer, "f"), "SET MZR/1.0\r\nData: BackupServer\r\nCSeq: #\r\n",
       R"(<File backup_file="f" />)"},
      {call(&Center::recoverServer, "f"), "SET MZR/1.0\r\nData: RecoverServer\r\nCSeq: #\r\n",
       R"(<File backup_file="f" />)"},
      {call(&Center::getFtpUser), "GET MZR/1.0\r\nCSeq: #\r\nData: FtpUser\r\n"},
      {call(&Center::getServiceLog), "GET MZR/1.0\r\nCSeq: #\r\nData: GetServiceLogData\r\n"},
      {call(&Center::requestAppSessionNext), "SET MZR/1.0\r\nData: AppSession\r\nCSeq: #\r\n",
       R"(<AppSession Option="Next" />)"},
      {call(&Center::requestAppSessionPlay), "SET MZR/1.0\r\nData: AppSession\r\nCSeq: #\r\n",
       R"(<AppSession Option="Play" />)"},
      {call(&Center::requestAppSessionPause), "SET MZR/1.0\r\nData: AppSession\r\nCSeq: #\r\n",
       R"(<AppSession Option="Pause" />)"},
  });
  // Compared in full because the request has no element of its own, yet still sends a body, the
  // bare text of xml("").
  EXPECT_EQ(wireOf(call(&Center::restartServer)),
            "SET MZR/1.0\r\nData: RestartServer\r\nCSeq: #\r\nContextLength: 56\r\n\r\n" + xml(""));
}

TEST_F(Facade, ServerAnswersReachTheirCallbacks) {
  center_->setNetworkCallbacks(
      +[](ZTNetworkSettings* n) {
        note(words(n->ip, n->mask, n->gateway, n->adaptername, n->description));
      },
      +[](std::int64_t time) { note(words(time)); });
  center_->setMediaDirCallbacks(
      nullptr, nullptr, +[](std::pmr::list<ZTFileInfo>* list) {
        noteList(list, [](const ZTFileInfo& f) {
          return words(f.index, f.isDirectory, f.name, f.path, f.size);
        });
      });
  center_->setStorageInfoCallback(+[](std::pmr::list<ZTStorageInfo>* list) {
    noteList(list,
             [](const ZTStorageInfo& s) { return words(s.device, s.mount_point, s.size, s.free); });
  });
  center_->setMachineNameCallback(+[](const char* name) { note(name); });
  center_->setCascadeCallbacks(
      +[](ZTCascadeInfo* s) {
        note(words(s->id, s->upperId, s->status, s->last, s->name, s->ip, s->port));
      },
      +[](ZTCascadeInfo* s) { note(words("upper", s->id)); });
  center_->setFtpUserCallback(
      +[](ZTFtpInfo* f) { note(words(f->user, f->passwd, f->ip, f->port)); });
  center_->setServiceLogCallback(+[](ZTServiceLogData* log) {
    noteList(log, [](const ZTServiceLogDataField& l) {
      return words(l.time, l.task_name, l.task_type, l.event, l.user, l.result);
    });
  });
  const std::string network =
      "<Network ip='i' mask='m' gateway='g' adaptername='a' description='d'/>";
  // Entries lacking a needed attribute are skipped: a file without a size, which takes no index
  // either, a storage without used_size and a log line without a time. Free space is size less
  // used_size, and 1000 - 1200 gives 0 rather than a negative or wrapped number. The two FtpUser
  // answers depend on their order, as the second names only the user and the rest is kept from the
  // first.
  expectAnswers({
      {call(&Center::getNetworkSettings), network, {{kOther, "i m g a d"}}},
      {call(&Center::getServerDateTime), "<DateTime time='5000000000'/>", {{kOther, "5000000000"}}},
      {call(&Center::getServerDateTime), "", {}},
      {call(&Center::getDirectory, "/"),
       "<DirectoryList><a name='a' path='/a' directory='2' size='0'/><b name='b' directory='0'/>"
       "<c directory='0' size='120'/></DirectoryList>",
       {{kOther, "(1 1 a /a 0)(2 0   120)"}}},
      {call(&Center::formatStorage, "/d"),
       "<StorageInfo><StorageInfo device='d' mount_point='/' size='5000000000' used_size='1'/>"
       "<a size='1'/><b size='1000' used_size='1200'/></StorageInfo>",
       {{kOther, "(d / 5000000000 4999999999)(  1000 0)"}}},
      {call(&Center::getMachineName), "<MachineName name='n'/>", {{kOther, "n"}}},
      {call(&Center::getCascadeServer),
       "<Server id='1' upperId='2' status='3' last='5000000000' name='n' ip='i' port='4'/>",
       {{kOther, "1 2 3 5000000000 n i 4"}}},
      {call(&Center::getUpperServer), "<Server id='1'/>", {{kOther, "upper 1"}}},
      {call(&Center::getFtpUser),
       "<FtpUser user='u' passwd='p' ip='i' port='21'/>",
       {{kOther, "u p i 21"}}},
      {call(&Center::getFtpUser), "<FtpUser user='v'/>", {{kOther, "v p i 21"}}},
      {call(&Center::getServiceLog),
       "<ServiceLogList><logline time='1' task_name='n' task_type='t' event='e' user='u' "
       "result='r'/>"
       "<logline user='x'/><logline time='3'/></ServiceLogList>",
       {{kOther, "(1 n t e u r)(3     )"}}},
  });
  server().next(refusing());
  // The result is 0 although the server is set to refuse, so 0 does not mean that a request was
  // granted.
  EXPECT_EQ(center_->getServiceLog(), 0);
  // A push is sorted by its Data name and not by its XML: the same network element is ignored
  // under "Other". Under a known name the element counts too, so <Other/> for CascadeServer calls
  // nothing. A DateTime without a time is reported as 0, whereas the empty answer above was not
  // reported.
  expectPushes({
      {setPush(network, "Other"), {}},
      {setPush(network, "Network"), {{kOther, "i m g a d"}}},
      {setPush("<DateTime/>", "DateTime"), {{kOther, "0"}}},
      {setPush("<MachineName name='p'/>", "MachineName"), {{kOther, "p"}}},
      {setPush("<Server id='2'/>", "UpperServer") + setPush("<Other/>", "CascadeServer"),
       {{kOther, "upper 2"}}},
  });
}

TEST_F(Facade, TheGroupTreeIsAskedForEvenWhileBusyAndSavedWithoutItsTop) {
  ZTTerminalGroupManage groups;
  // Terminal 9 lies outside any group and so belongs to the top of the tree. The <t/> without an
  // id is dropped.
  ASSERT_EQ(groups.parseGroups(
                MessageBody(xml("<TerminalGroups><t id='9'/><group name='a'><t id='1'/><t/>"
                                "<group name='b'><t id='2'/></group></group></TerminalGroups>"))),
            0);
  const auto tree = groups.copyRoot();
  EXPECT_EQ(std::tuple(tree->id, tree->name, tree->terminals),
            std::tuple(-1, "\xbf\xcd\xbb\xa7\xb6\xcb\xd6\xd5\xb6\xcb", std::vector{9}));
  // The result is -1 or 0 and not a bool, in which -1 would read as true. Building a save request
  // is what turns it to 0.
  EXPECT_EQ(groups.isChanged(), -1);
  groups.buildSaveRequest(tree.get(), 1);
  EXPECT_EQ(groups.isChanged(), 0);

  // The top itself is not written, nor is its terminal 9. Within a group the subgroups come before
  // the terminals, so b now precedes terminal 1, unlike in the text parsed above. The request
  // holds a bare pointer, so `tree` has to live until it has run.
  expectWires(
      {{call(&Center::saveTerminalGroups, tree.get()),
        "SET MZR/1.0\r\nCSeq: #\r\nData: TerminalGroups\r\n",
        R"(<TerminalGroups><group name="a"><group name="b"><t id="2" /></group><t id="1" />)"
        R"(</group></TerminalGroups>)"}});
  // The stalled answer to the user list keeps the center busy, and the group request still has to
  // go out at once.
  server().next(stalling());
  ASSERT_EQ(center_->getUserList(), 0);
  EXPECT_EQ(center_->getTerminalGroups(), 0);
  // The reply takes over only the CSeq line of the request it is given; the Id line does not come
  // back.
  EXPECT_EQ(center_->replyError("SET MZR/1.0\r\nCSeq: 4\r\nId: 1\r\n\r\n"), 0);
  // The save and the user list come first, so the group request is at 2 and the error reply at 3.
  const auto sent = server().requests(Kind::kOther, 4);
  EXPECT_EQ(sent.at(2), "GET MZR/1.0\r\nCSeq: #\r\nData: TerminalGroups\r\n\r\n");
  EXPECT_EQ(sent.at(3), "MZR/1.0 400 Error\r\nCSeq: #\r\n\r\n");
}

}  // namespace
}  // namespace korvu::test
