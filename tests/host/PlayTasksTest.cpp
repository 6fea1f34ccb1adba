/*
 * Checks how play tasks travel in both directions between host and server. One test passes MZRTask
 * records to the library's calls and compares the text that leaves; the other feeds in the
 * server's XML and compares the callbacks it causes. Both are tables run by the helpers of a
 * fixture that is already logged in, so a new case is a new row. kDefaults is the part of a
 * description that a task element holding nothing but an id yields.
 */
#include "support/HostTest.h"

namespace korvu::test {
namespace {

using PlayTasks = LoggedInTest;

// What describe() shows of a new task after its id.
const std::string kDefaults = "type=1 dur=-1 rule=2 bdate=-1 edate=-1 ev=100 emv=100 elv=100";

// Run, end, pause and play send no more of the task than its id, as Mission. An addition sends id
// 0 and exe 0 whatever the record holds, here 9 and 1.
TEST_F(PlayTasks, RequestsReachTheServer) {
  // The id is wider than what is sent: 0x100000001 goes out as its low 32 bits, 1.
  MZRExecTime time = {0x1'00000001, 2, "n", 3};
  MZRFile file = {1, 0, "not sent", 2, 3, "a/b.mp3"};
  // Two terminals share a list of one volume: terminal 4 gets its own 30, and terminal 5, past the
  // end of that list, gets the task's 80.
  std::int32_t ids[] = {4, 5};
  std::int32_t volumes[] = {30};
  char context[] = "abcdef";
  // The members set to 99 have no counterpart in the expected element. The duration 0x1ffffffff
  // keeps its low 32 bits and becomes -1, and a context length of 3 cuts "abcdef" to "abc".
  MZRTask task = {9,  11, "Bell",  1, 0x1'ffffffff, 2,  0,  3,  "", 4,  5,  6,  7,  &time,
                  1,  8,  0,       9, 10,           11, 12, 13, 14, 15, 16, 17, 0,  &file,
                  1,  99, ids,     2, context,      3,  18, 19, 20, 21, 99, 99, 22, 23,
                  99, 0,  volumes, 1, 80,           0,  24, 25};
  MZRTask plain = korvuNewTask();
  plain.id = 9;
  plain.exe = 1;
  plain.pn = 5;
  // A task volume of 255 overrides the terminals' own: terminal 4 goes out with 255 although
  // volumes holds 30 for it.
  plain.vol = 255;
  plain.terminalIds = ids;
  plain.terminalVolumes = volumes;
  plain.terminalCount = plain.volumeCount = 1;
  expectWires({
      {update(kPlayTaskRun, &task), "RUN MZR/1.0\r\nCSeq: #\r\nData: Task\r\nMission: 9\r\n"},
      {update(kPlayTaskEnd, &task), "END MZR/1.0\r\nCSeq: #\r\nData: Task\r\nMission: 9\r\n"},
      {update(kPlayTaskPause, &task), "SET MZR/1.0\r\nCSeq: #\r\nMission: 9\r\nData: Pause\r\n"},
      {update(kPlayTaskPlay, &task), "SET MZR/1.0\r\nCSeq: #\r\nMission: 9\r\nData: Play\r\n"},
      {remove(kPlayTask, 9), "DELETE MZR/1.0\r\nCSeq: #\r\nData: Task\r\nId: 9\r\n"},
      {update(kPlayTask, &task), "SET MZR/1.0\r\nCSeq: #\r\nData: Task\r\n",
       R"(<Task id="9" name="Bell" lv="3" en="22" exe="23" mode="1" dur="-1" power="2" user="25" )"
       R"(pn="1" rule="4" bdate="5" edate="6" week="7" type="1" src_type="8" fsrc="17" em="9" )"
       R"(ev="10" emm="11" emv="12" elm="13" elv="14" ei="21" echannel="16" SchemeID="24" )"
       R"(sample="15" context="abc" voice="18" instime="19" isins="20">)"
       R"(<exec><e i="1" et="2" n="n" rule="3" /></exec>)"
       R"(<files><f i="1" n="a/b.mp3" t="3" rule="2" /></files>)"
       R"(<terminals vol="80"><t i="4" vol="30" /><t i="5" vol="80" /></terminals></Task>)"},
      {add(kPlayTask, &plain), "ADD MZR/1.0\r\nCSeq: #\r\nData: Task\r\n",
       R"(<Task id="0" name="" lv="0" en="0" exe="0" mode="0" dur="-1" power="0" user="0" pn="5" )"
       R"(rule="2" bdate="-1" edate="-1" week="0" type="1" src_type="0" fsrc="0" em="0" ev="100" )"
       R"(emm="0" emv="100" elm="0" elv="100" ei="0" echannel="0" SchemeID="0" sample="0" )"
       R"(instime="0" isins="0"><exec /><files />)"
       R"(<terminals vol="255"><t i="4" vol="255" /></terminals></Task>)"},
  });
  // The calls write to the caller's record: type 11 and pn 0 have become the 1 that was sent, and
  // the addition has cleared exe.
  EXPECT_EQ(std::tuple(task.type, task.pn, plain.exe), std::tuple(1, 1, 0));
}

TEST_F(PlayTasks, AnswersAndPushesReachTheHost) {
  MZRTask task = korvuNewTask();
  // Numbers are cut to their member's width: mode 259 arrives as 3, sample 65555 as 19 and dur
  // 4294967294 as -2. In exec, the x before the first e is skipped, but the y after it counts as a
  // record with i=-1. A backslash does not separate directories, so a\b is its own file name. Of
  // two tasks answering an update, the last is reported. An empty answer to an addition still
  // gives a callback, with null, while one to an update gives none.
  expectAnswers({
      {list(kPlayTask),
       "<TaskList><Task id='1' type='2' name='n' mode='259' dur='4294967294' power='5' pn='6' "
       "lv='7' "
       "rule='8' bdate='9' edate='10' week='11' src_type='12' em='13' ev='14' emm='15' emv='16' "
       "elm='17' elv='18' sample='65555' echannel='20' fsrc='21' context='%s' voice='22' "
       "instime='23' isins='24' ei='25' ps='26' mgr='27' en='28' exe='29' btime='30' SchemeID='31' "
       "user='32'><exec><x i='9'/><e i='1' et='2' n='t' rule='3'/><y/></exec>"
       "<files i='1'><f i='1' n='a/b/c.mp3' t='2' rule='3'/><f n='a\\b'/></files>"
       "<terminals><t i='4' vol='5'/><t/></terminals></Task><Task id='2'/></TaskList>",
       {{kOnPlayTaskList,
         "[{id=1 type=2 name=n mode=3 dur=-2 power=5 pn=6 lv=7 rule=8 bdate=9 edate=10 week=11 "
         "src_type=12 em=13 ev=14 emm=15 emv=16 elm=17 elv=18 sample=19 echannel=20 fsrc=21 "
         "fileIndex=1 context=%s contextLength=2 voice=22 instime=23 isins=24 ei=25 ps=26 mgr=27 "
         "en=28 exe=29 btime=30 vol=65535 SchemeID=31 user=32 execs=[{i=1 et=2 n=t rule=3} {i=-1}] "
         "files=[{i=1 path=a/b/c.mp3 fileName=c.mp3 rule=3 t=2} {path=a\\b fileName=a\\b}] "
         "terminals=[4 0] volumes=[5 0]} {id=2 " +
             kDefaults + "}]"}}},
      {update(kPlayTask, &task),
       "<Task id='1' lv='1'/><Task id='2'/>",
       {{kOnPlayTaskItem, "{id=2 " + kDefaults + "}"}}},
      {update(kPlayTask, &task), "", {}},
      {add(kPlayTask, &task), "", {{kOnPlayTaskAdded, "null"}}},
      {add(kPlayTask, &task), "<Task id='3'></Tasks>", {{kOnPlayTaskAdded, "null"}}},
      {update(kPlayTaskRun, &task), "", {{kOnPlayTaskRun, "true"}}},
      {update(kPlayTaskEnd, &task), "", {{kOnPlayTaskEnd, "true"}}},
      {update(kPlayTaskPause, &task), "<Task/>", {}},
      {remove(kPlayTask, 1), "<Task/>", {}},
  });
  // With Data: Task, a body that cannot be read or holds another element is reported as null.
  // Without that line, or with another kind in it, even a proper Task element causes no callback.
  expectPushes({
      {setPush("<Task id='3'/>", "Task"), {{kOnPlayTaskItem, "{id=3 " + kDefaults + "}"}}},
      {setPush("<Other/>", "Task"), {{kOnPlayTaskItem, "null"}}},
      {setPush("<Task id='3'></Tasks>", "Task"), {{kOnPlayTaskItem, "null"}}},
      {setPush("<Task id='3' id='4'/>", "Task"), {{kOnPlayTaskItem, "null"}}},
      {setPush("<Task/>") + setPush("<Task/>", "QuickTask"), {}},
  });
}

}  // namespace
}  // namespace korvu::test
