#include "support/HostTest.h"

#include <utility>

namespace korvu::test {
namespace {

// Marks the request that shows a handle to be free.
constexpr std::string_view kProbe = "Data: MicCall\r\nId: 0\r\n";

// Callbacks carry no user pointer, so what they record is the process's.
Watched<Events> recorded;
Watched<std::function<void(const Event&)>> currentReaction;

}  // namespace

void HostTest::record(Event event) {
  const auto reaction = currentReaction.get();
  recorded.change([&](Events& events) { events.push_back(event); });
  if (reaction) reaction(event);
}

HostTest::HostTest() = default;

HostTest::~HostTest() {
  reactWith(nullptr);
  takeEvents();
}

void* HostTest::newHandle() {
  void* const handle = handles_.emplace_back(initNetSystem());
  EXPECT_EQ(setServerIpAndPort(handle, "127.0.0.1", server_.port()), 0);
  EXPECT_EQ(setServerUserAndPassWord(handle, "admin", "secret"), 0);
  reportEveryCallback(handle, record);
  return handle;
}

void HostTest::stopHandles() {
  for (void* const handle : handles_) stopRunSystem(handle);
  for (void* const handle : handles_) EXPECT_TRUE(becomesUnknown(handle));
}

void HostTest::logIn(void* handle) {
  const std::size_t keepAlives = server_.requests(Kind::kKeepAlive).size();
  ASSERT_EQ(runSystem(handle), 0);
  // With the clock running, the login may be over before a busy machine lets this thread look.
  ASSERT_TRUE(eventually([&] {
    const int state = getSystemStauts(handle);
    return state == kStateLoggingIn || state == kStateLoggedIn;
  }));
  letSecondPass();
  ASSERT_TRUE(eventually([&] { return getLoginCode(handle) == kLoginAccepted; }));
  letSecondPass();
  ASSERT_GT(server_.requests(Kind::kKeepAlive, keepAlives + 1).size(), keepAlives);
  ASSERT_EQ(whenFree([&] { return micCall(handle, 0, 0); }), 0);
  server_.forgetLastRequestWith(kProbe);
}

// The answer to a request of our own comes after all that.
void HostTest::settle() {
  ASSERT_EQ(whenFree([&] { return micCall(handle(), 0, 0); }), 0);
  server_.forgetLastRequestWith(kProbe);
}

Events HostTest::takeEvents(std::size_t count, std::chrono::seconds patience) {
  recorded.await([&](const Events& events) { return events.size() >= count; }, patience);
  return recorded.change([](Events& events) { return std::exchange(events, {}); });
}

Events HostTest::eventsOf(std::string_view push) {
  server_.push(push);
  settle();
  return takeEvents();
}

Events HostTest::eventsOf(const std::function<int()>& request, std::string elements) {
  server_.next(answering(std::move(elements)));
  EXPECT_EQ(request(), 0);
  settle();
  return takeEvents();
}

std::string HostTest::wireOf(const std::function<int()>& request) {
  const std::size_t before = server_.requests().size();
  eventsOf(request, "");
  return server_.requests().size() == before + 1 ? server_.lastRequest() : "(not one request)";
}

void HostTest::reactWith(std::function<void(const Event&)> reaction) {
  currentReaction.change([&](auto& current) { current = std::move(reaction); });
}

bool HostTest::becomesUnknown(void* handle) {
  return eventually([&] { return getSystemStauts(handle) == -1; });
}

void HostTest::expectWires(std::initializer_list<WireCase> cases) {
  for (const auto& [request, lines, elements] : cases)
    EXPECT_EQ(wireOf(request), message(lines, elements));
}

void HostTest::expectAnswers(std::initializer_list<AnswerCase> cases) {
  for (const auto& [request, elements, events] : cases) {
    EXPECT_EQ(eventsOf(request, elements), events) << server_.lastRequest() << elements;
  }
}

void HostTest::expectPushes(std::initializer_list<PushCase> cases) {
  for (const auto& [push, events] : cases) EXPECT_EQ(eventsOf(push), events) << push;
}

}  // namespace korvu::test
