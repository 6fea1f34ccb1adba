/*
 * Drives the client media channel against a test server and real local sockets. A typical test
 * hands over a playlist with startTask, lets the server push an order with a port and a socket
 * mode, and compares the state events and the bytes that reached that port. The task has to come
 * first, since an order that finds nothing to play is reported as failed. Ends of files arrive as
 * index events, and some tests steer or stop the stream from that callback. In application
 * sessions the server's byte budgets set the pace and "ReadNext" requests ask for more.
 */
#include <algorithm>
#include <future>

#include "support/MediaTest.h"

namespace korvu::test {
namespace {

using ClientMedia = MediaTest<LoggedInTest>;

// The number of a request differs from run to run, so recorded requests have # in its place and
// can be compared as whole strings.
const std::string kReadNext = message("SET MZR/1.0\r\nData: AppSession\r\nCSeq: #\r\n",
                                      R"(<AppSession Option="ReadNext" />)");

// Neighbouring repeats go and the order of changes survives: "ccaac" becomes "cac", not "ca". A
// test can then name the files heard without knowing how many frames of each went out.
std::string withoutRepeats(std::string marks) {
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  return marks;
}

// The call settles two things itself: the sample rate goes out as 48000 although the task says
// 44100, and the file list goes out empty although the task has one file.
TEST_F(ClientMedia, StartingATaskAnnouncesItWithoutItsFiles) {
  MZRFile file = korvuNewFile();
  MZRTask task = korvuNewTask();
  task.id = 5;
  task.type = kTaskClientCapture;
  task.elm = 1;
  task.sample = 44100;
  task.files = &file;
  task.fileCount = 1;
  expectWires({
      {update(kClientTask, &task), "SET MZR/1.0\r\nCSeq: #\r\nData: ClientTask\r\n",
       R"(<Task id="5" name="" lv="0" en="0" exe="0" mode="0" dur="-1" power="0" user="0" pn="1" )"
       R"(rule="2" bdate="-1" edate="-1" week="0" type="27" src_type="0" fsrc="0" em="0" ev="100" )"
       R"(emm="0" emv="100" elm="1" elv="100" ei="0" echannel="0" SchemeID="0" sample="48000" )"
       R"(instime="0" isins="0"><exec /><files /><terminals vol="0" /></Task>)"},
      {update(kClientTaskEnd, &task),
       "END MZR/1.0\r\nCSeq: #\r\nData: ClientTask\r\nMission: 5\r\n"},
  });
  // The new rate is written back into the host's record. The file count stays 1, because the files
  // are left out of the text alone.
  EXPECT_EQ(std::tuple(task.id, task.sample, task.fileCount, task.pn), std::tuple(5, 48000, 1, 1));

  // The id in the answer replaces the 5 in the record without a callback. An empty answer, as in
  // the next step, leaves the id that the host has set.
  EXPECT_EQ(eventsOf(update(kClientTask, &task), "<Task id='42'/>"), Events());
  EXPECT_EQ(task.id, 42);
  task.id = 6;
  eventsOf(update(kClientTask, &task), "");
  EXPECT_EQ(task.id, 6);
}

TEST_F(ClientMedia, AFileReachesTheMediaPortFrameByFrame) {
  const std::string path = KORVU_TEST_SOUNDS "/tone.mp3";
  const std::string file = readFile(path);
  startTask(kTaskClientFile, {path});
  for (MediaPort* port : {&udp_, &tcp_}) {
    EXPECT_EQ(statesAfter(port->order()), mediaState(kMediaStarted));
    // A task handed over during play must not disturb the stream, which keeps the files it was
    // started with. A stream that took up this path would miss the rest of the tone.
    startTask(kTaskClientFile, {"for the next order"});
    port->sound(file.size());
    EXPECT_EQ(takeEvents(2).at(1), Event({kOnClientTaskFileIndex, "0"}));
    EXPECT_EQ(statesAfter(stopOrder()), mediaState(kMediaStopped));
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both sound files in full on a
    // mismatch.
    EXPECT_TRUE(port->finalSound() == file);
    startTask(kTaskClientFile, {path});
  }
  // A datagram holds 12 bytes and then one frame of 417 or 418 bytes. Two frames in one datagram,
  // or a frame cut in two, would give another size.
  for (const auto& datagram : udp_.packets())
    EXPECT_TRUE(datagram.bytes.size() == 12 + 417 || datagram.bytes.size() == 12 + 418);
}

TEST_F(ClientMedia, WhatCannotBeOpenedIsReportedAsFailedAndNotAsStarted) {
  EXPECT_EQ(statesAfter(udp_.order()), mediaState(kMediaFailed));  // There is no task yet.
  // Three ways to have nothing to play: an empty playlist, a path that does not exist, and a file
  // that exists but holds no audio.
  for (const auto& paths :
       {std::vector<std::string>(), {"missing.mp3"}, {scratch_.write("text.mp3", "hello")}}) {
    startTask(kTaskClientFile, paths);
    EXPECT_EQ(statesAfter(udp_.order()), mediaState(kMediaFailed));
  }
  // Here the file can be played, and it is the TCP connect to port 1 that fails.
  startTask(kTaskClientFile, {fileOf('a', 10)});
  EXPECT_EQ(statesAfter(setPush("<ClientTask Server='1' SocketMode='TCP'/>", "ClientTask")),
            mediaState(kMediaFailed));
  // The element needs the expected name too. One called Other is passed over without even a failed
  // state.
  EXPECT_EQ(statesAfter(setPush("<Other Server='1'/>", "ClientTask")), Events());

  // With no channel open, PlayClientMedia is refused, but sending sound is not an error: the call
  // returns 0 and the bytes go nowhere.
  EXPECT_EQ(PlayClientMedia(handle()), -1);
  EXPECT_EQ(SendClientCaptureData(handle(), "a", 1), 0);
  EXPECT_EQ(udp_.finalSound(), "");
}

// A number that is no port is neither wrapped round into one nor taken as an order to stop.
TEST_F(ClientMedia, APortBeyond65535IsAChannelThatCannotBeOpened) {
  startTask(kTaskClientFile, {fileOf('a', 1)});
  // Several of these would turn into a plausible value in a narrower type. 65536 is 2^16 and
  // becomes 0 in 16 bits. 4294967297 is 2^32 + 1 and becomes 1 in 32 bits, as
  // 18446744073709551617, which is 2^64 + 1, does in 64. 9223372036854775808 is one more than a
  // signed 64-bit integer holds. -4294967295 would become 1 as well, yet it is negative and has to
  // count as a stop.
  const struct {
    std::string_view item;
    std::string_view server;
    KorvuMediaState state;
  } cases[] = {
      {"ClientTask", "65536", kMediaFailed},
      {"ClientTask", "99999999999", kMediaFailed},
      {"ClientTask", "4294967297", kMediaFailed},
      {"ClientTask", "-4294967295", kMediaStopped},
      {"CAPTURE", "65536", kMediaFailed},
      {"CAPTURE", "4294967297", kMediaFailed},
      {"CAPTURE", "-4294967295", kMediaStopped},
      {"ClientTask", "18446744073709551617", kMediaFailed},
      {"ClientTask", "9223372036854775808", kMediaFailed},
      {"CAPTURE", "-18446744073709551617", kMediaStopped},
  };
  for (const auto& [item, server, state] : cases) {
    const std::string order =
        "<" + std::string(item) + " Server='" + std::string(server) + "' SocketMode='UDP'/>";
    EXPECT_EQ(statesAfter(setPush(order, item)), mediaState(state)) << order;
  }
}

TEST_F(ClientMedia, TheHostSteersByIndexAndPath) {
  MZRTask task = korvuNewTask();
  // An index of 7 lies beyond the three files, and play begins with the last of them, c.
  task.fileIndex = 7;
  startTask(kTaskClientFile, {fileOf('a', 2000), "missing.mp3", fileOf('c', 2000)}, task);
  ASSERT_EQ(statesAfter(tcp_.order()), mediaState(kMediaStarted));
  // Polls for the marks, since the effect of a steering call reaches the port some time after the
  // call has returned.
  const auto heard = [&](std::string_view marks) {
    return eventually([&] { return withoutRepeats(marksOf(tcp_.sound())) == marks; });
  };
  EXPECT_TRUE(heard("c"));
  // Going back from c passes over the missing entry 1 to a, and going back from a wraps round to
  // c.
  EXPECT_EQ(PlayClientMediaPrev(handle()), 0);
  EXPECT_TRUE(heard("ca"));
  EXPECT_EQ(PlayClientMediaPrev(handle()), 0);
  EXPECT_TRUE(heard("cac"));
  // Next wraps from c to index 0, but p takes over before a frame of a goes out, so the marks run
  // from c straight to p. The index event is the trace that this step leaves.
  EXPECT_EQ(PlayClientMediaNext(handle()), 0);
  EXPECT_EQ(PlayClientMediaFile(handle(), fileOf('p', 2000).c_str()), 0);
  EXPECT_TRUE(heard("cacp"));
  // Entry 1 is the missing file, and the call still succeeds: play goes on with c behind it. Index
  // 3 is refused because the entries are 0 to 2.
  EXPECT_EQ(PlayClientMediaFileID(handle(), 1), 0);
  EXPECT_TRUE(heard("cacpc"));
  EXPECT_EQ(PlayClientMediaFileID(handle(), 3), -1);
  EXPECT_EQ(PlayClientMediaFile(handle(), nullptr), -1);
  // These come from the two calls of Prev and the one of Next. Playing by path or by index reports
  // nothing here.
  EXPECT_EQ(takeEvents(), Events({{kOnClientTaskFileIndex, "0"},
                                  {kOnClientTaskFileIndex, "2"},
                                  {kOnClientTaskFileIndex, "0"}}));
  EXPECT_EQ(PlayClientMediaFile(handle(), "missing.mp3"), -1);
}

TEST_F(ClientMedia, AFileThatCannotBePlayedLeavesTheOneThatPlays) {
  startTask(kTaskClientFile, {fileOf('a', 2000)});
  ASSERT_EQ(statesAfter(tcp_.order()), mediaState(kMediaStarted));
  for (const std::string& path :
       {std::string("missing.mp3"), scratch_.write("text.mp3", "hello")}) {
    // The size is taken before the call, so five more frames after it prove that the stream is
    // still running.
    const std::size_t before = tcp_.sound(kFrameBytes).size();
    EXPECT_EQ(PlayClientMediaFile(handle(), path.c_str()), -1) << path;
    EXPECT_GE(tcp_.sound(before + 5 * kFrameBytes).size(), before + 5 * kFrameBytes) << path;
  }
  EXPECT_EQ(withoutRepeats(marksOf(tcp_.sound())), "a");
  EXPECT_EQ(takeEvents(), Events());
}

TEST_F(ClientMedia, TheHostDrivesItsPlaylistAndStopsFromTheCallback) {
  startTask(kTaskClientFile, {fileOf('a', 2), fileOf('b', 3)});
  std::atomic<int> ends = 0;
  std::promise<int> stopped;
  // The callback runs at the end of a file. The first end jumps to index 1, which is b, and the
  // second stops the task, so two frames of a and three of b go out and nothing more.
  reactWith([&](const Event& event) {
    if (event.type != kOnClientTaskFileIndex) return;
    EXPECT_EQ(PlayClientMediaNext(handle()), 0);  // Would report index 0 again, from inside.
    if (++ends == 1) {
      EXPECT_EQ(PlayClientMediaFileID(handle(), 1), 0);
    } else {
      stopped.set_value(stopTask());
    }
  });
  server().push(udp_.order());
  EXPECT_EQ(stopped.get_future().get(), 0);
  stopHandles();
  EXPECT_EQ(marksOf(udp_.finalSound()), "aabbb");
  // A nested report from Next would have raised this above 2.
  EXPECT_EQ(ends, 2);
}

// A TCP connect to a UDP port would fail.
TEST_F(ClientMedia, OnlyTheExactWordTcpChoosesTcp) {
  startTask(kTaskClientFile, {fileOf('a', 1)});
  const std::string port = std::to_string(udp_.port());
  int starts = 0;
  for (const char* mode : {"tcp", "TCP ", "UDP"}) {
    EXPECT_EQ(statesAfter(setPush("<ClientTask Server='" + port + "' SocketMode='" + mode + "'/>",
                                  "ClientTask")),
              mediaState(kMediaStarted))
        << mode;
    ++starts;
    // The port keeps the sound of earlier starts, so the third start expects three frames in
    // total.
    EXPECT_EQ(udp_.sound(starts * kFrameBytes), frames('a', starts));
  }
}

// The stream's thread is one that the end of the handle has to wait for.
TEST_F(ClientMedia, TheStreamsOwnThreadMayEndTheHandleAndTheNetworking) {
  startTask(kTaskClientFile, {fileOf('a', 1)});
  ASSERT_EQ(initWSAStartup(), 0);  // For the callback to end.
  std::atomic<bool> first = true;
  std::promise<std::pair<int, int>> results;
  reactWith([&](const Event& event) {
    // The exchange lets just the first end through, as a promise can be set only once.
    if (event.type != kOnClientTaskFileIndex || !first.exchange(false)) return;
    // A wait for the calling thread itself would not finish, so both calls have to return from
    // inside the callback. The handle becomes unknown afterwards.
    const int stopped = uninitNetSystem(handle());
    results.set_value({stopped, uninitWSAStartup()});
  });
  server().push(udp_.order());
  EXPECT_EQ(results.get_future().get(), std::pair(0, 0));
  EXPECT_TRUE(becomesUnknown(handle()));
  EXPECT_EQ(udp_.finalSound(), frames('a', 1));
}

TEST_F(ClientMedia, TheHostsOwnSoundGoesOutUnchanged) {
  startTask(kTaskClientFile, {fileOf('a', 1)});
  for (MediaPort* port : {&udp_, &tcp_}) {
    statesAfter(port->order());
    port->sound(kFrameBytes);
    // The zero byte in the middle shows that the given length counts and not the end of a C
    // string.
    EXPECT_EQ(SendClientCaptureData(handle(), "a\0b", 3), 0);
    EXPECT_EQ(sendClientBroadcastData(handle(), "c", 1), 0);
    EXPECT_EQ(SendClientCaptureData(handle(), "d", 0), -1);
    EXPECT_EQ(SendClientCaptureData(handle(), nullptr, 1), -1);
    // 70000 bytes are more than a UDP datagram can hold. A TCP stream has no such limit, so the
    // step applies to UDP alone.
    if (port == &udp_) {
      EXPECT_EQ(SendClientCaptureData(handle(), std::string(70000, 'x').data(), 70000), -1);
    }
    EXPECT_EQ(updateData(handle(), kClientTaskEnd, nullptr), -1);  // It stops all the same.
    // After the stop the call still returns 0, but the e is absent from the final sound.
    EXPECT_EQ(SendClientCaptureData(handle(), "e", 1), 0);
    EXPECT_EQ(port->finalSound(), frames('a', 1) + std::string("a\0bc", 4));
  }
}

TEST_F(ClientMedia, APeerThatStopsReadingCannotHangAStop) {
  const auto deaf = TestSocket::listen();
  startTask(kTaskClientFile, {fileOf('a', 2000)});
  statesAfter(
      setPush("<ClientTask SocketMode='TCP' Server='" + std::to_string(deaf->port()) + "'/>",
              "ClientTask"));
  const auto connection = deaf->accept();
  // The peer reads just until the first x. 64 MiB are more than the socket buffers are expected to
  // take, so the send blocks and needs a thread of its own.
  const std::string flood(64 << 20, 'x');
  auto sending = std::async(
      std::launch::async, [&] { return SendClientCaptureData(handle(), flood.data(), 64 << 20); });
  char buffer[4096];
  ASSERT_TRUE(
      eventually([&] { return connection->receive(buffer).find('x') != std::string_view::npos; }));
  // The stop has to go through while the send is blocked, and it breaks that send off with -1.
  EXPECT_EQ(statesAfter(stopOrder()), mediaState(kMediaStopped));
  EXPECT_EQ(sending.get(), -1);
}

TEST_F(ClientMedia, AnApplicationSessionSendsItsBudgetsAndAsksForMore) {
  startTask(kTaskClientApp, {fileOf('a', 2518), fileOf('b', 2)});
  reactWith([&](const Event& event) {
    if (event.type == kOnClientTaskFileIndex) PlayClientMediaFileID(handle(), 1);
  });
  const auto budget = [](int bytes) {
    return setPush("<AudioData DataLen='" + std::to_string(bytes) + "'/>", "AudioData");
  };
  statesAfter(tcp_.order());
  EXPECT_EQ(SuspendClientMedia(handle()), 0);  // Only the budget counts.
  // Of the 2518 frames of a, 2515 go out before a budget has been pushed. The 5000 bytes let the
  // other 3 follow, and the end of the file asks for the next one.
  tcp_.sound(2515 * kFrameBytes, kPatienceForALongStream);
  statesAfter(budget(5000));
  EXPECT_EQ(server().requests(Kind::kOther, 2).back(), kReadNext);
  // This is exactly the length of a. The callback has already chosen b, but b has to wait for
  // another budget.
  EXPECT_EQ(tcp_.sound(2518 * kFrameBytes).size(), 2518 * kFrameBytes);

  // Even a budget of 0 lets one frame go, the first of b.
  statesAfter(budget(0));
  tcp_.sound(2519 * kFrameBytes);
  EXPECT_EQ(stopTask(), 0);
  // Frames 2516 and 2517 are the last two of a, and the single b follows them.
  EXPECT_EQ(marksOf(tcp_.finalSound()).substr(2516), "aab");
}

// The end of the file has asked for the next one already. The second end shows what the first sent.
TEST_F(ClientMedia, ANextAskedForAtTheEndOfAnApplicationSessionsFileIsAskedForOnce) {
  startTask(kTaskClientApp, {fileOf('a', 2)});
  std::atomic<int> ends = 0;
  std::promise<int> next;
  std::promise<std::vector<std::string>> sentByTheFirstEnd;
  reactWith([&](const Event& event) {
    if (event.type != kOnClientTaskFileIndex) return;
    // Later ends fall through both branches, as setting a promise twice would throw.
    if (const int end = ++ends; end == 1) {
      next.set_value(PlayClientMediaNext(handle()));
    } else if (end == 2) {
      const std::vector<std::string> requests = server().requests();
      sentByTheFirstEnd.set_value({requests.begin() + 1, requests.end()});
    }
  });
  server().push(tcp_.order());
  EXPECT_EQ(next.get_future().get(), 0);
  // A further budget sets the stream going again, which brings about the second end.
  server().push(setPush("<AudioData DataLen='1'/>", "AudioData"));
  EXPECT_EQ(sentByTheFirstEnd.get_future().get(), std::vector<std::string>({kReadNext}));
}

TEST_F(ClientMedia, ABusyReadNextIsSentAgainAndItsWaitDoesNotHoldUpAStop) {
  startTask(kTaskClientApp, {fileOf('a', 1)});
  std::promise<int> cseq;
  // The user list is left unanswered, which keeps the handle busy when the stream wants to send
  // its ReadNext. The second script then stalls that ReadNext.
  server().next([&](Peer&, const Request& request) { cseq.set_value(request.cseq); });
  server().next(stalling());
  ASSERT_EQ(getDataList(handle(), kUser), 0);
  server().push(udp_.order());
  takeEvents(2);
  EXPECT_EQ(PlayClientMediaNext(handle()), 0);  // Certain to find the handle busy.
  server().push(errorAnswer(cseq.get_future().get()));
  EXPECT_EQ(server().requests(Kind::kOther, 3).back(), kReadNext);

  takeEvents();
  server().push(stopOrder());
  EXPECT_EQ(takeEvents(1), mediaState(kMediaStopped));
  EXPECT_EQ(delData(handle(), kUser, 1), 2);  // The "ReadNext" is still waiting.
}

TEST_F(ClientMedia, EachTaskKeepsToItsOwnChannelWhileThreadsRace) {
  std::atomic<bool> racing = true;
  const auto steer = [&] {
    while (racing) {
      PlayClientMediaFileID(handle(), 0);
      SuspendClientMedia(handle());
      PlayClientMedia(handle());
      PlayClientMediaPrev(handle());
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const std::jthread threads[] = {std::jthread(steer), std::jthread(steer)};
  const std::string paths[] = {fileOf('a', 100), fileOf('b', 100)};
  MediaPort other(MediaPort::Mode::kUdp);
  for (int i = 0; i < 40; ++i) {
    // Even rounds play a on udp_ and odd rounds play b on the other port, so one wrong mark at the
    // end betrays a frame sent to the wrong channel.
    MediaPort& port = i % 2 == 0 ? udp_ : other;
    const std::size_t before = port.sound().size();
    startTask(i % 3 == 0 ? kTaskClientApp : kTaskClientFile, {paths[i % 2]});
    EXPECT_EQ(statesAfter(port.order()), mediaState(kMediaStarted));
    port.sound(before + 1);
  }
  // The threads go on steering while the handles stop, which makes the stop part of the race. They
  // end once racing is false.
  stopHandles();
  racing = false;
  EXPECT_EQ(withoutRepeats(marksOf(udp_.finalSound())), "a");
  EXPECT_EQ(withoutRepeats(marksOf(other.finalSound())), "b");
}

TEST_F(ClientMedia, CallsForHelpFollowTheirState) {
  const auto push = [](const std::string& attributes) {
    return setPush("<Seek " + attributes + "/>", "Seek");
  };
  const auto sent = [&](int (*request)(void*, int), int id, const std::string& word) {
    EXPECT_EQ(wireOf([&] { return request(handle(), id); }),
              message("SET MZR/1.0\r\nData: Seek\r\nCSeq: #\r\n",
                      "<Seek Data=\"" + word + "\" Id=\"" + std::to_string(id) + "\" />"));
  };
  EXPECT_EQ(SeekOk(handle(), 1), -1);
  sent(Call, 1, "Help");
  sent(SeekOk, 1, "HelpOk");
  // A refused cancel returns 1 and leaves the state as it was, so the next one is still sent.
  // After that success there is nothing left to cancel.
  server().next(refusing());
  EXPECT_EQ(SeekCancel(handle(), 1), 1);
  sent(SeekCancel, 1, "HelpCancel");
  EXPECT_EQ(SeekCancel(handle(), 1), -1);

  // Pushes set the state as the host's own calls do: 2 may now be accepted, and 3 may not be
  // called again. A push without its Data or its Id is ignored, so 4 has no state.
  expectPushes({
      {push("Data='Helped' Id='2'"), {{kOnClientTaskSeek, "5 2"}}},
      {push("Data='HelpOk' Id='3'"), {{kOnClientTaskSeek, "8 3"}}},
      {push("Id='4'") + push("Data='Helped'"), {}},
  });
  sent(SeekOk, 2, "HelpOk");
  EXPECT_EQ(Call(handle(), 3), -1);
  EXPECT_EQ(SeekOk(handle(), 4), -1);
  EXPECT_EQ(SeekCancel(handle(), 0), -1);
  // HelpCancel and HelpDone clear the state, so 2 can no longer be accepted and 3 can be called
  // again.
  expectPushes({
      {push("Data='HelpCancel' Id='2'"), {{kOnClientTaskSeek, "6 2"}}},
      {push("Data='HelpDone' Id='3'"), {{kOnClientTaskSeek, "7 3"}}},
  });
  EXPECT_EQ(SeekOk(handle(), 2), -1);
  sent(Call, 3, "Help");
}

// The only test of the player: players are ended by name, so two such tests would end each other's.
// The stand-in connects to the port it is given and sends its command line, so the end of that
// connection is the end of the player.
TEST_F(ClientMedia, ABroadcastRunsThePlayer) {
  const WorkingDirectory inside(scratch_.path());
  const auto order = [](const MediaPort& port, std::string_view more = {}) {
    return port.order("BROADCAST", more);
  };
  EXPECT_EQ(statesAfter(order(tcp_)), mediaState(kPlayerStopped));  // There is none to start.

  std::filesystem::copy_file(KORVU_STAND_IN_PLAYER, "ToneRunner.exe");
  // If the player inherited this listening socket, its port would go on accepting after the host
  // had closed its own copy, and the connect below would succeed.
  auto hostsOwn = TestSocket::listen();
  const int hostsPort = hostsOwn->port();
  ASSERT_EQ(setServerIpAndPort(handle(), "localhost", 0), 0);
  EXPECT_EQ(statesAfter(order(tcp_)), mediaState(kPlayerStarted));
  const std::string line = "player localhost " + std::to_string(tcp_.port()) + " 1 0 32000";
  EXPECT_EQ(tcp_.sound(line.size()), line);
  hostsOwn.reset();
  EXPECT_ANY_THROW(TestSocket::connect(hostsPort)) << "the player has inherited a socket";

  MediaPort second(MediaPort::Mode::kTcp), third(MediaPort::Mode::kTcp);
  // A new order ends the player before it. The first connection then closes with nothing in it but
  // the command line.
  EXPECT_EQ(statesAfter(order(second, "Samplerate='8000'")), mediaState(kPlayerStarted));
  EXPECT_EQ(tcp_.finalSound(), line);
  EXPECT_TRUE(second.sound(1).ends_with(" 1 0 8000"));
  EXPECT_EQ(statesAfter(stopOrder("BROADCAST")), mediaState(kPlayerStopped));
  second.finalSound();

  // A blank, a tab or a quote could change how the command line splits into arguments, so no
  // player is started for such a host.
  for (const char* host : {"a b", "a\tb", "a\"b", "a'b"}) {
    ASSERT_EQ(setServerIpAndPort(handle(), host, 0), 0);
    EXPECT_EQ(statesAfter(order(third)), mediaState(kPlayerStopped)) << host;
  }
  ASSERT_EQ(setServerIpAndPort(handle(), "127.0.0.1", 0), 0);
  for (const char* server : {"65536", "4294967297"}) {
    EXPECT_EQ(
        statesAfter(setPush("<BROADCAST Server='" + std::string(server) + "'/>", "BROADCAST")),
        mediaState(kPlayerStopped))
        << server;
  }
  EXPECT_EQ(statesAfter(order(third)), mediaState(kPlayerStarted));
  third.sound(1);
  stopHandles();
  third.finalSound();
}

}  // namespace
}  // namespace korvu::test
