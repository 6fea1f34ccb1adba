// A program of its own, since it replaces the allocation functions.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <new>
#include <thread>

#include "core/connection/ZTNetManage.h"
#include "core/protocol/MessageBody.h"
#include "core/protocol/XmlTree.h"
#include "korvu/korvu.h"
#include "managers/RecordReading.h"
#include "managers/ZTTaskBaseManage.h"
#include "media/MediaOwner.h"
#include "media/ZTClientTaskMgr.h"
#include "platform/Thread.h"
#include "support/StandInServer.h"
#include "support/Xml.h"

namespace {

using korvu::test::StandInServer;

// The allocations that fail are those numbered from `firstFailure` to `lastFailure`, counting only
// the library's: those on its own threads, and those on the test's thread inside an export.
std::atomic<long> allocations = 0;
std::atomic<long> firstFailure = -1;
std::atomic<long> lastFailure = -1;
std::atomic<korvu::platform::ThreadId> exemptThread = 0;

// How many blocks of this size or more have been asked for. Less than a tree's pool maps by itself,
// so that the room of a long value in a tree is a block of the heap on every system.
constexpr std::size_t kLargeBlock = std::size_t{256} << 10;
std::atomic<long> largeBlocks = 0;

bool mustFail() {
  if (firstFailure < 0 || exemptThread == korvu::platform::currentThreadId() ||
      StandInServer::ownsCurrentThread()) {
    return false;
  }
  const long number = allocations++;
  return number >= firstFailure && number <= lastFailure;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (size >= kLargeBlock) ++largeBlocks;
  return mustFail() ? nullptr : std::malloc(size);
}
void* operator new(std::size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

// TinyXML loses the node that it is parsing when an allocation throws.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:libtinyxml\n";
}

namespace korvu::test {
namespace {

template <class Function, class... Arguments>
auto inLibrary(Function function, Arguments... arguments) {
  exemptThread = 0;
  const auto result = function(arguments...);
  exemptThread = platform::currentThreadId();
  return result;
}

std::atomic<int> stoppedCalls;
std::atomic<int> lastMediaState;

// Connects, adds a user, streams a file and stops, as far as the library lets it.
void useLibrary(StandInServer& server) {
  stoppedCalls = 0;
  lastMediaState = -1;
  void* const handle = inLibrary(initNetSystem);
  if (!handle) return;
  inLibrary(setCallbackHandle, handle, kOnStopped, KORVU_CALLBACK(+[] { ++stoppedCalls; }));
  inLibrary(setCallbackHandle, handle, kOnClientTaskState,
            KORVU_CALLBACK(+[](int state) { lastMediaState = state; }));
  if (inLibrary(setServerIpAndPort, handle, "127.0.0.1", server.port()) == 0 &&
      inLibrary(runSystem, handle) == 0) {
    const auto resultOf = [&](auto request, int type, void* record) {
      int result = 0;
      EXPECT_TRUE(eventually([&] {
        result = inLibrary(request, handle, type, record);
        return result == 0 || result == -1 || IsLive(handle);
      }));
      return result;
    };
    ZTUser user = korvuNewUser();
    const bool added = resultOf(addData, kUser, &user) == 0;
    EXPECT_EQ(user.id, added ? 5 : -1);

    MZRFile file = {0, 0, "", 0, 0, KORVU_TEST_SOUNDS "/tone.mp3"};
    MZRTask task = korvuNewTask();
    task.type = kTaskClientFile;
    task.files = &file;
    task.fileCount = 1;
    if (resultOf(updateData, kClientTask, &task) == 0) {
      EXPECT_TRUE(eventually([&] { return lastMediaState != -1 || stoppedCalls > 0; }));
    }
  }
  inLibrary(stopRunSystem, handle);
  EXPECT_TRUE(eventually([&] { return getSystemStauts(handle) == -1; }));
  EXPECT_LE(stoppedCalls, 1);
}

TEST(Exhaustion, AnyAllocationMayFail) {
  exemptThread = platform::currentThreadId();
  ASSERT_EQ(initWSAStartup(), 0);
  const auto media = TestSocket::udp();
  StandInServer server(StandInServer::Log::kOff);
  server.always(StandInServer::Kind::kOther, [&](Peer& peer, const Request& request) {
    std::string text = okAnswer(request.cseq, "<User id='5'><Mics><t i='1'/></Mics></User>");
    if (request.text.starts_with("SET"))
      text += setPush("<ClientTask Server='" + std::to_string(media->port()) + "'/>", "ClientTask");
    peer.send(text);
  });

  testing::internal::CaptureStdout();
  for (const long further : {0L, 1L << 30}) {
    long failing = 0;
    do {
      allocations = 0;
      lastFailure = failing + further;
      firstFailure = failing;
      useLibrary(server);
      firstFailure = -1;
    } while (allocations > failing++ && !testing::Test::HasFailure());
    EXPECT_GT(failing, 100);
    EXPECT_EQ(lastMediaState, kMediaStarted);  // The last round ran with nothing failing.
  }
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(testing::Test::HasFailure()) << printed;
  EXPECT_EQ(uninitWSAStartup(), 0);
}

// A list whose budget is overspent, as a room that it cannot give is refused, and whose reading
// then meets a shortage of the system's memory: that is what is reported, not the budget.
TEST(Exhaustion, AShortageOnceTheBudgetIsOverspentIsReportedAsItself) {
  const std::string text = xml("<List><a name='" + std::string(100, 'n') + "'/></List>");
  const MessageBody body(text);
  BudgetedResource memory;
  testing::internal::CaptureStdout();
  EXPECT_THROW(readChildren(body, "List", memory, SIZE_MAX,
                            [&](const XmlReader& child, std::size_t) {
                              memory.refuse();
                              std::string name;
                              exemptThread = 0;
                              allocations = 0;
                              lastFailure = firstFailure = 0;
                              child.read("name", name);
                              return true;
                            }),
               std::bad_alloc);
  firstFailure = -1;
  exemptThread = platform::currentThreadId();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// A long value is made once, decoded straight into its room in the tree, whether the tree is made
// afresh or its nodes serve the next child of a list of one shape.
TEST(Exhaustion, ALongValueIsMadeOnceInItsTree) {
  // The second is longer than the first one's room, so that the tree is made afresh for it.
  const std::string values[] = {std::string(kLargeBlock, 'x'), std::string(2 * kLargeBlock, 'y')};
  for (const std::string quote : {"'", ""}) {
    SCOPED_TRACE(quote);
    std::string list = "<List>";
    for (const std::string& value : values) list += "<a v=" + quote + value + quote + "/>";
    const std::string text = xml(list + "</List>");
    const MessageBody body(text);
    body.kind();
    const long before = largeBlocks;
    std::size_t children = 0;
    body.forEachChild("List", [&](const XmlReader& child, std::size_t) {
      return child.attribute("v") && child.attribute("v") == values[children++];
    });
    EXPECT_EQ(children, 2u);
    EXPECT_EQ(largeBlocks - before, 2);
  }
}

// How many allocations the library's code makes in `work`, none of which fails.
template <class Work>
long allocationsIn(Work work) {
  exemptThread = 0;
  allocations = 0;
  firstFailure = lastFailure = LONG_MAX;
  work();
  firstFailure = -1;
  exemptThread = platform::currentThreadId();
  return allocations;
}

// A connection read by the test's own thread, whose frames go unciphered.
class Receiver final : public ZTNetManage {
 public:
  explicit Receiver(int port) { setServerAddress("127.0.0.1", port); }

  /// Reads until `count` messages have come, and gives the most room that their text had.
  std::size_t receiveMessages(int count) {
    std::size_t most = 0;
    while (messages_ < count && !isStopped()) {
      receive(platform::after(std::chrono::seconds(1)));
      most = std::max(most, textRoom());
      splitMessages();
    }
    return most;
  }
  int messages() const { return messages_; }

 private:
  void run() noexcept override {}
  int sendLogin() override { return 0; }
  int reservedOperation() override { return 0; }
  void dispatchMessage(std::string_view) override { ++messages_; }

  int messages_ = 0;
};

// A long frame of short messages is received into room made once for all of its text, rather than
// into room that doubles as each piece of it is deciphered.
TEST(Exhaustion, AFrameIsReceivedIntoRoomMadeOnceForAllOfItsText) {
  constexpr int kMessages = 200'000;
  const std::string text = repeat("SET MZR/1.0\r\n\r\n", kMessages);
  std::string frame = "$$";
  for (int i = 0; i < 4; ++i) frame += static_cast<char>(text.size() >> (8 * i));
  frame += text;

  StandInServer server(StandInServer::Log::kOff);
  Receiver connection(server.port());
  ASSERT_EQ(connection.connect(), 0);
  const std::shared_ptr<Peer> peer = server.peer();
  std::jthread sending([&] { peer->sendBytes(frame); });
  const std::size_t room = connection.receiveMessages(kMessages);
  EXPECT_EQ(connection.messages(), kMessages);
  // Three megabytes, which doubling would put in four.
  EXPECT_GE(room, text.size());
  EXPECT_LT(room, text.size() + text.size() / 8);
  connection.requestStop();
}

// A tree that would have more nodes than its limit is refused by its count alone: refusing it
// takes no more than scanning it, and no node is made.
TEST(Exhaustion, ATreeBeyondItsLimitIsRefusedBeforeAnyNodeIsMade) {
  constexpr std::size_t kMost = 1000;
  const std::string text = xml("<a>" + repeat("<b c='1'/>", kMost) + "</a>");
  XmlTree made;
  XmlScan built;
  const long building = allocationsIn([&] { built = buildXmlTree(made, text, kMost); });
  const long scanning = allocationsIn([&] { scanXml(text, {.wholeNodes = kMost + 1}); });
  EXPECT_EQ(built.verdict, XmlScan::Verdict::kTooLarge);
  EXPECT_EQ(building, scanning);
}

// The elements of a tree lie in blocks of its own, with their names and attributes, so that a tree
// of many elements is made and let go a block at a time. Names and values are longer than a string
// holds in itself.
TEST(Exhaustion, ATreeTakesItsElementsInBlocks) {
  constexpr int kElements = 100'000;
  const std::string element = "<" + std::string(40, 'b') + " c='1' d='" + std::string(40, 'd') +
                              "' e='&lt;" + std::string(40, 'e') + "'/>";
  const std::string text = xml("<a>" + repeat(element, kElements) + "</a>");
  const long building = allocationsIn([&] {
    XmlTree made;
    ASSERT_TRUE(buildXmlTree(made, text).isSafe());
  });
  EXPECT_LT(building, kElements / 100);
}

// The cache is refreshed from each task, made once; whether the body has one is the scan's to say.
TEST(Exhaustion, ACacheRefreshMakesEachTaskOnce) {
  ZTPlayTaskManage tasks;
  const std::string text = xml("<Task id='1' context='" + std::string(kLargeBlock, 'c') + "'/>");
  const MessageBody body(text);
  body.kind();
  const long before = largeBlocks;
  EXPECT_EQ(tasks.updateCacheFromXml(body), 0);
  EXPECT_EQ(largeBlocks - before, 1);  // The tree's own.
}

class NoServer final : public MediaOwner {
 public:
  std::string getServerHost() const override { return "127.0.0.1"; }
  std::string getServerDottedAddress() const override { return "127.0.0.1"; }
  int requestAppSessionReadNext() override { return 0; }
  int requestAppSessionNext() override { return 0; }
};

int seekEvents = 0;

// A word of an order is compared as the server sent it, so that no long text is made to compare.
TEST(Exhaustion, AnOrdersWordIsComparedWithoutACopy) {
  NoServer owner;
  ZTClientTaskMgr media(owner);
  media.setSeekCallback(+[](int, int) { ++seekEvents; });
  for (const std::string& data : {std::string("Helped"), std::string(kLargeBlock, '\xff')}) {
    const std::string text = xml("<Seek Data='" + data + "' Id='7'/>");
    const MessageBody body(text);
    body.kind();
    seekEvents = 0;
    const long before = largeBlocks;
    media.onServerSetData("Seek", body);
    EXPECT_EQ(seekEvents, data == "Helped" ? 1 : 0);
    EXPECT_EQ(largeBlocks - before, data.size() >= kLargeBlock ? 1 : 0);  // The tree's own.
  }
}

}  // namespace
}  // namespace korvu::test
