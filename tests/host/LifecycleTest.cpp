#include <algorithm>
#include <future>
#include <set>

#include "support/Environment.h"
#include "support/HostTest.h"

namespace korvu::test {
namespace {

using Lifecycle = HostTest;

TEST_F(Lifecycle, NullAndStaleHandlesAreRefused) {
  void* const stale = newHandle();
  ASSERT_EQ(uninitNetSystem(stale), 0);
  std::set<void*> made = {handle(), stale};
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(made.insert(newHandle()).second);

  char text[sizeof(ZTUser)] = {};
  char* name = nullptr;
  int number = 0;
  const unsigned ids[] = {1};
  ZTUser user = korvuNewUser();
  for (void* const bad : {static_cast<void*>(nullptr), stale, static_cast<void*>(text)}) {
    const std::vector<int> results = {runSystem(bad),
                                      stopRunSystem(bad),
                                      uninitNetSystem(bad),
                                      getSystemStauts(bad),
                                      getCurrentUser(bad, text),
                                      setCallbackHandle(bad, 0, nullptr),
                                      setServerIpAndPort(bad, "a", 1),
                                      getServerIpAndPort(bad, text, &number),
                                      setServerUserAndPassWord(bad, "a", "b"),
                                      getServerUserAndPasswd(bad, text, text),
                                      setIsTalkbackAndTalkbackID(bad, 1, 1),
                                      getDataList(bad, kUser),
                                      addData(bad, kUser, &user),
                                      updateData(bad, kUser, &user),
                                      delData(bad, kUser, 1),
                                      getDataById(bad, kMic, 1),
                                      getServerName(bad, &name, 0),
                                      setTaskTerminalVolumn(bad, ids, 1, 1),
                                      micBroadcast(bad, 1, ids, 1),
                                      micCall(bad, 1, 1),
                                      Call(bad, 1),
                                      SeekOk(bad, 1),
                                      SeekCancel(bad, 1),
                                      SuspendClientMedia(bad),
                                      PlayClientMedia(bad),
                                      PlayClientMediaFileID(bad, 0),
                                      PlayClientMediaFile(bad, "a"),
                                      PlayClientMediaNext(bad),
                                      PlayClientMediaPrev(bad),
                                      SendClientCaptureData(bad, "a", 1),
                                      sendClientBroadcastData(bad, "a", 1)};
    EXPECT_EQ(results, std::vector(results.size(), -1));
    EXPECT_EQ(IsLive(bad), bad != nullptr);
    EXPECT_EQ(getLoginCode(bad), bad ? -1 : 0);
  }
}

TEST_F(Lifecycle, BadArgumentsStoreAndSendNothing) {
  logIn();
  void* const h = handle();
  char text[kHostSize];
  int port = 0;
  ZTTerminal forged = korvuNewTerminal();
  setText(forged.head.name, "a\r\nId: 9");
  ZTUser user = korvuNewUser();
  user.micCount = 1;
  ZTRegion region = korvuNewRegion();
  region.terminalCount = 1;
  MZRTask task = korvuNewTask();
  task.fileCount = 1;
  MZRTask wordless = korvuNewTask();
  wordless.contextLength = 1;

  std::vector<int> results = {setServerIpAndPort(h, nullptr, 1),
                              getServerIpAndPort(h, nullptr, &port),
                              getServerIpAndPort(h, text, nullptr),
                              setServerUserAndPassWord(h, nullptr, ""),
                              setServerUserAndPassWord(h, "a\nb", ""),
                              setServerUserAndPassWord(h, "a", "b\r"),
                              setServerUserAndPassWord(h, repeat("u", 20).c_str(), ""),
                              setServerUserAndPassWord(h, "a", repeat("p", 33).c_str()),
                              getServerUserAndPasswd(h, text, nullptr),
                              getCurrentUser(h, nullptr),
                              getServerName(h, nullptr, 0),
                              getVersion(nullptr),
                              setCallbackHandle(h, 46, text),
                              setCallbackHandle(h, -1, text),
                              setTaskTerminalVolumn(h, nullptr, 0, 1),
                              micBroadcast(h, 1, nullptr, 1),
                              updateData(h, kTerminalName, &forged),
                              addData(h, kUser, &user),
                              updateData(h, kRegion, &region),
                              addData(h, kPlayTask, &task),
                              updateData(h, kClientTask, &task),
                              updateData(h, kPlayTask, &wordless),
                              getDataList(h, 11),
                              getDataList(h, kSwitchPower),
                              getDataList(h, 25),
                              getDataList(h, -1),
                              addData(h, kTerminal, &forged),
                              updateData(h, kMediaDir, &forged),
                              delData(h, kMediaDir, 1),
                              getDataById(h, kPlayTask, 1)};
  for (int type = 0; type <= kSchemeData; ++type) {
    results.insert(results.end(), {addData(h, type, nullptr), updateData(h, type, nullptr)});
  }
  EXPECT_EQ(results, std::vector(results.size(), -1));

  settle();
  EXPECT_TRUE(server().requests().empty());
  EXPECT_EQ(task.pn, 0);
  char passwd[kPasswordSize];
  ASSERT_EQ(getServerUserAndPasswd(h, text, passwd), 0);
  EXPECT_STREQ(text, "admin");
  EXPECT_STREQ(passwd, "secret");
}

TEST_F(Lifecycle, AHandleLogsInAndStopsWithoutTheStoppedCallback) {
  server().always(
      Kind::kLogin,
      answering(
          "<Login><Me id='3' name='admin' lv='9' pw='other'><Mics><t i='4'/></Mics></Me></Login>"));
  ASSERT_EQ(setServerIpAndPort(handle(), "localhost", server().port()), 0);
  ASSERT_EQ(setIsTalkbackAndTalkbackID(handle(), 256, 5), 0);  // The low byte is 0.
  EXPECT_EQ(getSystemStauts(handle()), 0);
  EXPECT_EQ(getLoginCode(handle()), 1);
  EXPECT_EQ(delData(handle(), kTerminal, 1), 4);

  logIn();
  EXPECT_EQ(server().requests(Kind::kLogin).at(0),
            "LOGIN MZR/1.0\r\nCSeq: #\r\nUser: admin\r\nPasswd: secret\r\n\r\n");
  EXPECT_EQ(server().requests(Kind::kKeepAlive).at(0), "ONLINE MZR/1.0\r\nCSeq: #\r\n\r\n");
  EXPECT_EQ(getSystemStauts(handle()), 2);
  EXPECT_FALSE(IsLive(handle()));
  EXPECT_EQ(runSystem(handle()), -1);
  ZTUser user;
  ASSERT_EQ(getCurrentUser(handle(), reinterpret_cast<char*>(&user)), 0);
  EXPECT_EQ(describe(user), "{id=3 name=admin lv=9 pw=other mics=[4]}");

  EXPECT_EQ(stopRunSystem(handle()), 0);
  EXPECT_TRUE(IsLive(handle()));
  EXPECT_TRUE(becomesUnknown(handle()));
  EXPECT_EQ(takeEvents(), Events());
  EXPECT_TRUE(eventually([&] { return server().openConnections() == 0; }));
}

TEST_F(Lifecycle, TextsThatJustFitTheirFieldsAreKeptWholeAndUsed) {
  // A leading zero makes a number of an IPv4 text octal: this is 127.0.0.1 in 127 bytes.
  const std::string host = repeat("0", 118) + "177.0.0.1";
  const std::string user = repeat("u", kUserNameSize - 1);
  const std::string passwd = repeat("p", kPasswordSize - 1);
  ASSERT_EQ(setServerIpAndPort(handle(), host.c_str(), server().port()), 0);
  ASSERT_EQ(setServerUserAndPassWord(handle(), user.c_str(), passwd.c_str()), 0);
  char keptHost[kHostSize], keptUser[kUserNameSize], keptPasswd[kPasswordSize];
  int port = 0;
  ASSERT_EQ(getServerIpAndPort(handle(), keptHost, &port), 0);
  ASSERT_EQ(getServerUserAndPasswd(handle(), keptUser, keptPasswd), 0);
  EXPECT_EQ(std::vector<std::string>({keptHost, keptUser, keptPasswd}),
            std::vector({host, user, passwd}));

  logIn();
  EXPECT_EQ(server().requests(Kind::kLogin).at(0),
            "LOGIN MZR/1.0\r\nCSeq: #\r\nUser: " + user + "\r\nPasswd: " + passwd + "\r\n\r\n");
}

TEST_F(Lifecycle, ATalkbackLoginIsTypedAndSomebodyElsesRecordIsNotTaken) {
  server().always(Kind::kLogin, answering("<Login><User id='3' name='Admin'/></Login>"));
  ASSERT_EQ(setIsTalkbackAndTalkbackID(handle(), 1, 12), 0);
  logIn();
  EXPECT_EQ(server().requests(Kind::kLogin).at(0),
            "LOGIN MZR/1.0\r\nCSeq: #\r\nType: TALKBACKMGR\r\nId: 12\r\nUser: admin\r\nPasswd: "
            "secret\r\n\r\n");
  ZTUser user;
  ASSERT_EQ(getCurrentUser(handle(), reinterpret_cast<char*>(&user)), 0);
  EXPECT_EQ(describe(user), "{id=-1 name=admin lv=1 pw=secret}");
}

TEST_F(Lifecycle, AnUnreachableServerEndsTheRunWithOneStoppedCallback) {
  const struct {
    std::string host;
    int port;
  } cases[] = {{"127.0.0.1", kClosedPort},
               {"", server().port()},
               {"no..name", server().port()},
               // Cut to 127 bytes, this would be a spelling of 127.0.0.1.
               {repeat("0", 118) + "177.0.0.10", server().port()}};
  for (const auto& [host, port] : cases) {
    void* const h = newHandle();
    std::vector<int> seen;
    reactWith([&](const Event&) { seen = {getSystemStauts(h), getLoginCode(h), IsLive(h)}; });
    ASSERT_EQ(setServerIpAndPort(h, host.c_str(), port), 0);
    char kept[kHostSize];
    int keptPort = 0;
    ASSERT_EQ(getServerIpAndPort(h, kept, &keptPort), 0);
    EXPECT_EQ(kept, host.substr(0, 127));
    EXPECT_EQ(keptPort, port);

    ASSERT_EQ(runSystem(h), 0);
    ASSERT_TRUE(becomesUnknown(h)) << host;
    EXPECT_EQ(takeEvents(), Events({{kOnStopped}}));
    EXPECT_EQ(seen, std::vector({5, 1, 1}));
  }
}

// Half of the handles are stopped while they connect to a port that never accepts, and half right
// after they start, with a server that would log them in.
TEST_F(Lifecycle, AStopIsNeverLostAndInterruptsAConnect) {
  const BlackHole hole;
  std::vector<void*> stopped;
  for (int i = 0; i < 50; ++i) {
    void* const h = stopped.emplace_back(newHandle());
    const bool connecting = i % 2 == 1;
    if (connecting) {
      ASSERT_EQ(setServerIpAndPort(h, "127.0.0.1", hole.port()), 0);
    }
    ASSERT_EQ(runSystem(h), 0);
    if (connecting) eventually([&] { return getSystemStauts(h) == kStateLoggingIn; });
    ASSERT_EQ(stopRunSystem(h), 0);
  }
  // It gives up sooner than a connect would.
  ASSERT_EQ(initWSAStartup(), 0);
  EXPECT_EQ(uninitWSAStartup(), 0);
  // A handle whose stop was lost would stay logged in.
  EXPECT_TRUE(eventually([&] {
    return std::ranges::all_of(stopped, [](void* h) { return getSystemStauts(h) == -1; });
  }));
  EXPECT_EQ(takeEvents(), Events());
}

TEST_F(Lifecycle, AStopInsideACallbackTakesEffectAtOnceAndUninitWaitsForTheCallback) {
  logIn();
  Gate stopped, mayReturn;
  std::atomic<bool> returned = false;
  ASSERT_EQ(initWSAStartup() + initWSAStartup(), 0);
  reactWith([&](const Event&) {
    EXPECT_EQ(stopRunSystem(handle()), 0);
    EXPECT_EQ(uninitWSAStartup(), 0);  // Must not wait for its own thread.
    stopped.open();
    mayReturn.await();
    returned = true;
  });
  server().next(answering("<FireList><Fire id='1'/><Fire id='2'/></FireList>"));
  EXPECT_EQ(getDataById(handle(), kFire, 1), 4);
  ASSERT_TRUE(stopped.await());

  auto waited = std::async(std::launch::async, [&] { return uninitWSAStartup() == 0 && returned; });
  EXPECT_NE(getSystemStauts(handle()), -1);
  mayReturn.open();
  EXPECT_TRUE(waited.get());
  EXPECT_EQ(takeEvents(), Events({{kOnFireItem, "{id=1 regions=[]}"}}));
}

TEST_F(Lifecycle, TheCipherKeyIsASetting) {
  setEnvironment("KORVU_CIPHER_KEY", "fifteen-letters");
  testing::internal::CaptureStdout();
  EXPECT_EQ(initNetSystem(), nullptr);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("KORVU_CIPHER_KEY"), printed.npos);
  EXPECT_EQ(printed.find("fifteen"), printed.npos);

  StandInServer other(StandInServer::Log::kOn, "just-sixteen-ok!");
  setEnvironment("KORVU_CIPHER_KEY", "just-sixteen-ok!");
  void* const h = newHandle();
  setEnvironment("KORVU_CIPHER_KEY", nullptr);
  ASSERT_EQ(setServerIpAndPort(h, "127.0.0.1", other.port()), 0);
  ASSERT_EQ(runSystem(h), 0);
  EXPECT_TRUE(eventually([&] { return getLoginCode(h) == kLoginAccepted; }));
}

TEST(Library, GivesItsVersionAndRefusesAnUnbalancedUninit) {
  char buffer[] = "#######";
  char* version = buffer;
  EXPECT_EQ(getVersion(&version), 0);
  EXPECT_EQ(std::string(buffer, 7), std::string("1.1.0\0#", 7));
  EXPECT_EQ(uninitWSAStartup(), -1);
}

TEST(Library, ConvertsBetweenUtf8AndGbk) {
  const struct {
    decltype(&u2g) convert;
    std::string_view in;
    int room;
    const char* out;  // Null for a refusal.
  } cases[] = {
      {u2g, "a大厅", 6, "a\xb4\xf3\xcc\xfc"},
      {g2u, "a\xb4\xf3\xcc\xfc", 8, "a大厅"},
      {u2g, "", 1, ""},
      {u2g, "a大厅", 5, nullptr},
      {u2g, "\xe5\xa4", 16, nullptr},
      {u2g, "😀", 16, nullptr},
      {g2u, "a\xb4", 16, nullptr},
  };
  for (const auto& [convert, in, room, out] : cases) {
    char buffer[16] = "untouched";
    EXPECT_EQ(convert(in.data(), static_cast<int>(in.size()), buffer, room), out ? 0 : -1) << in;
    EXPECT_STREQ(buffer, out ? out : "untouched");
  }
}

}  // namespace
}  // namespace korvu::test
