/*
 * Checks how terminals and users travel in both directions between host and server. Records passed
 * to the library's calls are compared with the text that leaves, and XML that the server answers
 * or pushes is compared with the callbacks it causes. Terminals and Users are two names for one
 * logged-in fixture, whose helpers run the tables. The two kinds differ in which pushes are heard:
 * terminals come in a list, a user comes alone.
 */
#include <algorithm>

#include "support/HostTest.h"

namespace korvu::test {
namespace {

using Terminals = LoggedInTest;
using Users = LoggedInTest;

TEST_F(Terminals, RequestsReachTheServer) {
  ZTTerminal hall = {{7, "10.0.0.7", "Hall", 2, 3}, "c", 40, 1, 5, 60, 0, 1, 8, 9, "m", 11};
  // The name fills its array with no terminator, and the status right behind it holds no zero byte
  // that could end the text by chance. The request must therefore stop at the array's 128 bytes by
  // itself.
  ZTTerminal unterminated = korvuNewTerminal();
  std::fill(std::begin(unterminated.head.name), std::end(unterminated.head.name), 'n');
  unterminated.head.status = 0x41414141;
  const std::string fullName =
      "SET MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 0\r\nName: " + repeat("n", 128) + "\r\n";
  const unsigned ids[] = {3, 7, 12};
  // KEEP carries the defaults and SET the present values, so hall has a different number in each:
  // volume 40 against 60, power 1 against 0. The misspelt defaultVolumn is the attribute's name on
  // the wire.
  expectWires({
      {list(kTerminal), "GET MZR/1.0\r\nCSeq: #\r\nData: TerminalList\r\n"},
      {update(kTerminalName, &hall),
       "SET MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\nName: Hall\r\n"},
      {update(kTerminalName, &unterminated), fullName},
      {update(kTerminalVolume, &hall),
       "SET MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\nVolume: 40\r\n"},
      {update(kTerminalPower, &hall),
       "SET MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\nPower: 1\r\n"},
      {update(kTerminalDefaultVolume, &hall),
       "KEEP MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\nVolume: 60\r\n"},
      {update(kTerminalDefaultPower, &hall),
       "KEEP MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\nPower: 0\r\n"},
      {update(kTerminal, &hall), "SET MZR/1.0\r\nCSeq: #\r\nData: Terminal\r\nId: 7\r\n",
       R"(<Terminal id="7" name="Hall" type="3" status="2" context="c" volume="40" power="1" )"
       R"(ip="10.0.0.7" last="5" defaultPower="0" defaultVolumn="60" isDefault="1" taskType="8" )"
       R"(taskID="9" media="m" strategy_id="11" />)"},
      {remove(kTerminal, 7), "DELETE MZR/1.0\r\nCSeq: #\r\nType: 01\r\nId: 7\r\n"},
      {[&] { return setTaskTerminalVolumn(handle(), ids, 3, 40); },
       "SET MZR/1.0\r\nCSeq: #\r\nType: 01\r\nOption: 3,7,12\r\nVolume: 40\r\n"},
  });
}

TEST_F(Terminals, ListsAndPushesReachTheHost) {
  // Volumes above 100 become 100, but -5 stays. Power is a truth value and not a cut number: 256
  // arrives as 1, where its low byte would give 0. Comments and text between the elements are
  // skipped, yet an element of another name still makes a terminal. Fifty characters of three
  // bytes are cut to 42, or 126 bytes, since a 43rd would not fit in 128 with the terminator. A
  // list that breaks off is reported as null, without the terminal that was whole.
  expectAnswers({
      {list(kTerminal),
       "<TerminalList><Terminal id='1' name='Hall' ip='i' status='3' type='4' context='c' "
       "volume='150' "
       "power='256' last='5' defaultVolumn='-5' defaultPower='2' isDefault='1' taskType='6' "
       "taskID='7' media='m' strategy_id='8'/><!-- -->text<Other "
       "defaultVolumn='101'/></TerminalList>",
       {{kOnTerminalList,
         "[{id=1 name=Hall ip=i status=3 type=4 context=c volume=100 power=1 last=5 "
         "defaultVolumn=-5 "
         "defaultPower=1 isDefault=1 taskType=6 taskID=7 media=m strategy_id=8} "
         "{defaultVolumn=100}]"}}},
      {list(kTerminal),
       "<TerminalList><Terminal name='" + repeat("厅", 50) + "'/></TerminalList>",
       {{kOnTerminalList, "[{name=" + repeat("厅", 42) + "}]"}}},
      {list(kTerminal), "<TerminalList><Terminal id='1'/><Termi", {{kOnTerminalList, "null"}}},
      {remove(kTerminal, 1), "<TerminalList><Terminal id='1'/></TerminalList>", {}},
  });
  // A pushed list is known by its element, whatever Data says, and gives one callback for each
  // terminal. Elements nested 100,000 deep must be turned down without a callback, and without
  // exhausting the stack.
  expectPushes({
      {setPush("<TerminalList><Terminal id='1'/><Terminal id='2'/></TerminalList>", "Anything"),
       {{kOnTerminalItem, "{id=1}"}, {kOnTerminalItem, "{id=2}"}}},
      {setPush("<Terminal id='1'/>"), {}},
      {setPush("<TerminalList>" + repeat("<a>", 100'000) + repeat("</a>", 100'000) +
               "</TerminalList>"),
       {}},
  });
}

TEST_F(Users, RequestsReachTheServer) {
  std::int32_t ids[] = {1, 2, 3};
  // The four pairs of array and count overlap in ids, so the counts decide what is sent: 1 and 2
  // as terminals, 3 as a capture, 1 as a fire. The count of -1 sends an empty Mics element.
  ZTUser ann = {4, "ann", 5, "f", "p", "m", 6, 7, ids, 2, ids + 2, 1, ids, -1, ids, 1};
  const std::string_view element =
      R"(<User id="4" name="ann" lv="5" fn="f" pw="p" m="m" ml="6" tl="7">)"
      R"(<TermList><t i="1" /><t i="2" /></TermList><Captures><t i="3" /></Captures><Mics />)"
      R"(<Fires><t i="1" /></Fires></User>)";
  // Unlike a task's addition, a user's keeps the record's id in the element; it only lacks the Id
  // line.
  expectWires({
      {list(kUser), "GET MZR/1.0\r\nCSeq: #\r\nData: UserList\r\n"},
      {update(kUser, &ann), "SET MZR/1.0\r\nCSeq: #\r\nData: User\r\nId: 4\r\n", element},
      {add(kUser, &ann), "ADD MZR/1.0\r\nCSeq: #\r\nData: User\r\n", element},
      {remove(kUser, 4), "DELETE MZR/1.0\r\nCSeq: #\r\nData: User\r\nId: 4\r\n"},
  });
}

TEST_F(Users, AnswersAndPushesReachTheHost) {
  ZTUser user = korvuNewUser();
  // A level is held between 1 and 100: 250 becomes 100, and 0 or a missing one becomes 1. A name
  // of 30 letters is cut to 19. The x in TermList counts as a terminal with id 0. All 600 users of
  // a long list come in a single callback.
  expectAnswers({
      {list(kUser),
       "<UserList><User id='1' name='" + repeat("n", 30) +
           "' lv='250' fn='f' pw='p' m='m' ml='2' tl='3'>"
           "<TermList><t i='4'/><x/></TermList><Captures><t i='5'/></Captures><Mics/>"
           "<Fires><t i='6'/></Fires></User><User lv='0'/></UserList>",
       {{kOnUserList, "[{id=1 name=" + repeat("n", 19) +
                          " lv=100 fn=f pw=p m=m ml=2 tl=3 terminals=[4 0] "
                          "captures=[5] fires=[6]} {id=-1 lv=1}]"}}},
      {list(kUser),
       "<UserList>" + repeat("<User/>", 600) + "</UserList>",
       {{kOnUserList, "[" + repeat("{id=-1 lv=1} ", 599) + "{id=-1 lv=1}]"}}},
      {update(kUser, &user), "<User id='2'/>", {{kOnUserItem, "{id=2 lv=1}"}}},
      {update(kUser, &user), "", {}},
  });
  expectPushes({
      {setPush("<User id='3'/>"), {{kOnUserItem, "{id=3 lv=1}"}}},
      {setPush("<UserList><User id='3'/></UserList>"), {}},
  });
}

}  // namespace
}  // namespace korvu::test
