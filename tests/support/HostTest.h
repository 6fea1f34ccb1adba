#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "korvu/korvu.h"
#include "support/Describe.h"
#include "support/Events.h"
#include "support/StandInServer.h"

namespace korvu::test {

/// Repeats a request for as long as another is pending.
template <class Request>
int whenFree(Request request) {
  int result = kResultBusy;
  eventually([&] { return (result = request()) != kResultBusy; });
  return result;
}

/// A host with one handle, all of whose callbacks are recorded, and a stand-in server for it.
class HostTest : public testing::Test {
 public:
  /// Records a callback, and then runs the reaction to it.
  static void record(Event event);

 protected:
  using Kind = StandInServer::Kind;

  HostTest();
  ~HostTest() override;

  /// Makes a handle that is set up for the server, and runs nothing yet.
  void* newHandle();

  /// Runs the handle until it has logged in and its first keep-alive has been answered. For the
  /// next 20 seconds it then sends nothing of its own.
  void logIn(void* handle);
  void logIn() { logIn(handle()); }

  /// The first login and the first keep-alive each wait for the clock's next second.
  virtual void letSecondPass() {}

  void* handle() const { return handle_; }
  StandInServer& server() { return server_; }

  /// Returns once the handle has dealt with everything that the server has sent, or is answering.
  void settle();

  /// The callbacks since the last time, once there are at least `count`.
  Events takeEvents(std::size_t count = 0, std::chrono::seconds patience = kPatience);
  /// The callbacks that a push causes.
  Events eventsOf(std::string_view push);
  /// The callbacks that an accepted request causes, when the answer holds `elements`.
  Events eventsOf(const std::function<int()>& request, std::string elements);
  /// What an accepted request sends, with "#" for its CSeq.
  std::string wireOf(const std::function<int()>& request);

  /// Has every callback from now on run `reaction`, on the thread that calls it.
  void reactWith(std::function<void(const Event&)> reaction);

  static bool becomesUnknown(void* handle);

  // Requests as rows of a table.
  std::function<int()> list(int type) {
    return [=, this] { return getDataList(handle(), type); };
  }
  std::function<int()> add(int type, void* record) {
    return [=, this] { return addData(handle(), type, record); };
  }
  std::function<int()> update(int type, void* record) {
    return [=, this] { return updateData(handle(), type, record); };
  }
  std::function<int()> remove(int type, int id) {
    return [=, this] { return delData(handle(), type, id); };
  }
  std::function<int()> get(int type, int id) {
    return [=, this] { return getDataById(handle(), type, id); };
  }

  struct WireCase {
    std::function<int()> request;
    std::string_view lines;
    std::string_view elements = {};
  };
  struct AnswerCase {
    std::function<int()> request;
    std::string elements;
    Events events;
  };
  struct PushCase {
    std::string push;
    Events events;
  };
  void expectWires(std::initializer_list<WireCase> cases);
  void expectAnswers(std::initializer_list<AnswerCase> cases);
  void expectPushes(std::initializer_list<PushCase> cases);

  /// Stops every handle, and waits until the library has let go of the test.
  void stopHandles();
  void TearDown() override { stopHandles(); }

 private:
  struct Networking {
    Networking() { EXPECT_EQ(initWSAStartup(), 0); }
    ~Networking() { EXPECT_EQ(uninitWSAStartup(), 0); }
  };

  Networking networking_;
  StandInServer server_;
  std::vector<void*> handles_;
  void* const handle_ = newHandle();
};

/// The same, already logged in.
class LoggedInTest : public HostTest {
 protected:
  void SetUp() override { logIn(); }
};

template <std::size_t N>
void setText(char (&field)[N], std::string_view text) {
  field[text.copy(field, N - 1)] = '\0';
}

}  // namespace korvu::test
