/*
 * Checks that text which grows when its invalid bytes are replaced is charged to the budget of the
 * body that brought it. Each row pairs a body with a function that hands it to a manager, whose
 * callback leaves the length it got in `delivered`. The test clears that before each reading, and
 * first sends plain text of the same length to show that the budget alone stops nothing.
 */
#include <gtest/gtest.h>

#include <optional>

#include "managers/ZTCascadeInfoManage.h"
#include "managers/ZTServerConfigManage.h"
#include "support/Xml.h"

namespace korvu::test {
namespace {

// Each invalid byte becomes the three of U+FFFD.
constexpr std::size_t kTextBytes = 4096;
// The byte 0xff never occurs in UTF-8, so each one is replaced by itself: 4,096 bytes become
// 12,288.
const std::string kInvalid(kTextBytes, '\xff');
const std::string kPlain(kTextBytes, 'x');

// What a text mended to three times its length may take: its body's own length.
MessageBody withBudgetOfItsLength(const std::string& text) {
  BodyLimits limits;
  // The plain text fits in this, while 12,288 bytes exceed a body of 4,096 and a little markup.
  // The ceiling keeps a larger factor of the record's kind from raising the budget.
  limits.records = {.floor = 0, .perByte = 1, .ceiling = text.size()};
  return MessageBody(text, nullptr, limits);
}

/// The length of the text delivered.
std::optional<std::size_t> delivered;

struct Handler {
  const char* name;
  /// The body, with the text standing for '#'.
  const char* body;
  void (*read)(const MessageBody& body);
};

// GoogleTest calls this to show a row by its name in its messages.
void PrintTo(const Handler& handler, std::ostream* out) { *out << handler.name; }

// A single record's texts are mended into room charged to the body's budget, as a list's are.
class ReceivedTextCost : public testing::TestWithParam<Handler> {};

TEST_P(ReceivedTextCost, AMendedTextIsChargedToItsBody) {
  const auto& [name, body, read] = GetParam();
  const std::string_view shape = body;
  const auto text = [&](const std::string& value) {
    // Every body needs its '#', and only the first is replaced.
    const std::size_t mark = shape.find('#');
    return xml(std::string(shape.substr(0, mark)) + value + std::string(shape.substr(mark + 1)));
  };
  delivered.reset();
  read(withBudgetOfItsLength(text(kPlain)));
  EXPECT_EQ(delivered, kTextBytes);
  delivered.reset();
  read(withBudgetOfItsLength(text(kInvalid)));
  // Empty rather than zero: the callback must not have run at all, not even with an empty text.
  EXPECT_EQ(delivered, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    EveryHandler, ReceivedTextCost,
    testing::Values(Handler{"MediaDirectory", "<MediaDir directory='#'/>",
                            [](const MessageBody& body) {
                              ZTServerConfigManage config;
                              // The plus turns the lambda into a plain function pointer, which can
                              // capture nothing, hence the shared `delivered`.
                              config.setMediaDirCallbacks(
                                  +[](const char* text) {
                                    delivered = std::string_view(text).size();
                                  },
                                  nullptr, nullptr);
                              config.onResponse(RequestType::kMediaDirGet, body);
                            }},
                    Handler{"MachineName", "<MachineName name='#'/>",
                            [](const MessageBody& body) {
                              ZTServerConfigManage config;
                              config.setMachineNameCallback(+[](const char* text) {
                                delivered = std::string_view(text).size();
                              });
                              config.onResponse(RequestType::kMachineNameGet, body);
                            }},
                    Handler{"CascadeServer", "<Server id='1' name='#'/>",
                            [](const MessageBody& body) {
                              ZTCascadeInfoManage cascade;
                              cascade.setCallbacks(
                                  +[](ZTCascadeInfo* server) { delivered = server->name.size(); },
                                  nullptr);
                              cascade.onResponse(RequestType::kCascadeServerGet, body);
                            }}),
    [](const testing::TestParamInfo<Handler>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace korvu::test
