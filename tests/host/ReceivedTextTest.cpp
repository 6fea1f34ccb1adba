#include <cstdlib>
#include <string>

#include "support/HostTest.h"

namespace korvu::test {
namespace {

class ReceivedText : public LoggedInTest {
 protected:
  std::string serverNameAfter(const std::string& answer) {
    server().next(answering(answer));
    char* name = nullptr;
    const int result = getServerName(handle(), &name, 0);
    const std::string text = std::to_string(result) + " " + (name ? name : "null");
    std::free(name);
    return text;
  }
};

// U+FFFD that many times.
std::string replaced(int times) { return repeat("\xef\xbf\xbd", times); }

// What the host's callbacks show of a task whose texts all came from `text`.
std::string taskWith(const std::string& text) {
  return "{id=1 type=1 name=" + text +
         " dur=-1 rule=2 bdate=-1 edate=-1 ev=100 emv=100 elv=100 context=" + text +
         " contextLength=" + std::to_string(text.size()) + " files=[{path=d/" + text +
         " fileName=" + text + "}]}";
}

// Each longest run of bytes that cannot be part of a character becomes one U+FFFD, and what
// follows it is kept. Every row ends in a letter, as an unfinished character at the end of a
// value would take its closing quote with it.
TEST_F(ReceivedText, IsValidUtf8WhateverTheServerSent) {
  const struct {
    std::string sent;
    std::string received;
  } cases[] = {
      {"a\xe5\xa4\xa7\xf0\x9f\x98\x80z", "a\xe5\xa4\xa7\xf0\x9f\x98\x80z"},
      {"&#x10FFFF;&#xFFFD;z", "\xf4\x8f\xbf\xbf\xef\xbf\xbdz"},
      {"\xff\xfe\xc0\xafz", replaced(4) + "z"},
      {"&#xD800;z", replaced(3) + "z"},
      {"\xed\xbf\xbfz", replaced(3) + "z"},
      {"&#x1FFFFF;z", replaced(4) + "z"},
      {"&#x110000;z", replaced(4) + "z"},
      {"\xc1\xbfz", replaced(2) + "z"},
      {"\xe0\x80\xafz", replaced(3) + "z"},
      {"\xf0\x8f\xbf\xbfz", replaced(4) + "z"},
      {"a\x80\xbfz", "a" + replaced(2) + "z"},
      {"\xe5\xa4z", replaced(1) + "z"},
      {"\xf0\x9f\x98z", replaced(1) + "z"},
      {"\xf0\x9f\xe5\xa4\xa7z", replaced(1) + "\xe5\xa4\xa7z"},
  };
  for (const auto& [sent, received] : cases) {
    const std::string task = "<Task id='1' name='" + sent + "' context='" + sent +
                             "'><files><f n='d/" + sent + "'/></files></Task>";
    EXPECT_EQ(eventsOf(setPush(task, "Task")), Events({{kOnPlayTaskItem, taskWith(received)}}))
        << sent;
    EXPECT_EQ(eventsOf(setPush("<MediaDir directory='" + sent + "'/>", "MediaDir")),
              Events({{kOnMediaDir, received}}))
        << sent;
    EXPECT_EQ(serverNameAfter("<MachineName name='" + sent + "'/>"), "0 " + received) << sent;
  }
}

// A task's name holds 31 bytes and the server's name 127, beside their terminators.
TEST_F(ReceivedText, ACutTextEndsOnACharacter) {
  const struct {
    std::string sent;
    std::string kept;
  } names[] = {
      {repeat("a", 28) + "\xffz", repeat("a", 28) + replaced(1)},
      {repeat("a", 29) + "\xffz", repeat("a", 29)},
      {repeat("a", 30) + "\xffz", repeat("a", 30)},
      {repeat("a", 27) + "\xe5\xa4\xa7z", repeat("a", 27) + "\xe5\xa4\xa7z"},
      {repeat("a", 29) + "\xe5\xa4\xa7z", repeat("a", 29)},
      {repeat("a", 28) + "\xe5\xa4z", repeat("a", 28) + replaced(1)},
  };
  for (const auto& [sent, kept] : names) {
    EXPECT_EQ(eventsOf(setPush("<Task id='1' name='" + sent + "'/>", "Task")),
              Events({{kOnPlayTaskItem, "{id=1 type=1 name=" + kept +
                                            " dur=-1 rule=2 bdate=-1 edate=-1 ev=100 emv=100 "
                                            "elv=100}"}}))
        << sent;
  }
  EXPECT_EQ(serverNameAfter("<MachineName name='" + repeat("n", 125) + "\xffz'/>"),
            "0 " + repeat("n", 125));
}

}  // namespace
}  // namespace korvu::test
