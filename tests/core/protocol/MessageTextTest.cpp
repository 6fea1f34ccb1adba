/*
 * Checks the text of single messages in both directions: what ZTCommandRequest writes for unusual
 * arguments, and what ZTServerRequest reads from regular and odd input.
 */
#include <gtest/gtest.h>

#include "core/protocol/ZTCommandRequest.h"
#include "core/protocol/ZTServerRequest.h"
#include "support/Xml.h"

namespace korvu {
namespace {

using test::xml;

// The shapes that requests use are checked on the wire, with their managers.
TEST(CommandRequest, WritesTheCornersOfTheGrammar) {
  using Request = ZTCommandRequest;
  const unsigned ids[] = {3, 4294967295u};
  // Numbers are cut to their width: a power of 300 becomes 44, its low byte, and the id 4294967295
  // is written as -1. ContextLength counts bytes, so one Chinese character gives 3. A line break
  // inside a value, or an empty body, makes the whole message empty, so a name cannot add a header
  // line of its own.
  const struct {
    std::string written;
    std::string_view expected;
  } cases[] = {
      {Request::buildSetTypeIdPower("01", -1, 300, 7),
       "SET MZR/1.0\r\nCSeq: 7\r\nType: 01\r\nId: -1\r\nPower: 44\r\n\r\n"},
      {Request::buildSetCommand("X", "", 7), "SET MZR/1.0\r\nData: X\r\nCSeq: 7\r\n\r\n"},
      {Request::buildGetCommandBody("X", "大", 7),
       "GET MZR/1.0\r\nData: X\r\nCSeq: 7\r\nContextLength: 3\r\n\r\n大"},
      {Request::buildErrorReply(7), "MZR/1.0 400 Error\r\nCSeq: 7\r\n\r\n"},
      {Request().appendOption(ids, 2).getMessage(), "Option: 3,-1\r\n"},
      {Request().appendOption(ids, -1).getMessage(), "Option: \r\n"},
      {Request().appendOption(nullptr, 2).getMessage(), ""},
      {Request::buildSetTypeIdName("01", 1, "a\nId: 2", 7), ""},
      {Request::buildLogin("a", "b\r", 7), ""},
      {Request::buildAddDataBody("X", "", 7), ""},
  };
  for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(ServerRequest, ReadsHeadersUpToTheBlankLineAndTheBodyFromItsDeclaration) {
  const struct {
    std::string text;
    int cseq;
    std::string_view type;
    std::string_view data;
    int id;
    std::string body;
  } cases[] = {
      {"MZR/1.0 200 OK\r\n\r\n", -1, "", "", -1, ""},
      {"SET MZR/1.0\r\nCSeq: 4\r\nType: 01 \r\nData: Task\r\nId: 9x\r\n\r\n" + xml("<a/>"), 4,
       "01 ", "Task", 9, xml("<a/>")},
      {"\r\nSET MZR/1.0\r\nData: CSeq: 7\r\n\r\n", 7, "", "", -1, ""},
      {"SET MZR/1.0\r\n\r\nId: 5\r\n" + xml(""), -1, "", "", -1, xml("")},
      {"SET MZR/1.0\r\n\r\n<?xml version='1.0'?><a/>", -1, "", "", -1, ""},
  };
  // One object parses every row, so the rows also show that nothing stays from the message before:
  // the third must give id -1 and an empty type after the second gave 9 and "01 ".
  ZTServerRequest message;
  for (const auto& [text, cseq, type, data, id, body] : cases) {
    SCOPED_TRACE(text);
    message.parse(text);
    EXPECT_EQ(message.getCSeq(), cseq);
    EXPECT_EQ(message.getType(), type);
    EXPECT_EQ(message.getData(), data);
    EXPECT_EQ(message.getId(), id);
    EXPECT_EQ(message.getBody(), body);
  }
}

}  // namespace
}  // namespace korvu
