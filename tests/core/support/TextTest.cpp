#include "core/support/Text.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace korvu {
namespace {

TEST(Text, IsCutAtACharacterBoundary) {
  const struct {
    std::string_view text;
    std::size_t room;
    std::string_view kept;
  } cases[] = {
      {"abcdef", 3, "abc"}, {"a大厅", 7, "a大厅"},
      {"a大厅", 6, "a大"},  {"a大厅", 5, "a大"},
      {"a大厅", 4, "a大"},  {"aé", 2, "a"},
      {"😀", 3, ""},         {"\x80\x80\x80", 2, "\x80\x80"},
  };
  for (const auto& [text, room, kept] : cases) EXPECT_EQ(cutText(text, room), kept) << room;
}

TEST(Text, AFieldIsReadNoFurtherThanItsWidth) {
  const char full[4] = {'a', 'b', 'c', 'd'};
  const char cutInACharacter[4] = {'a', 'b', '\xe5', '\xa4'};
  EXPECT_EQ(fieldText(full), "abcd");
  EXPECT_EQ(fieldText(cutInACharacter), "ab");
}

TEST(Text, NumbersAreReadLenientlyAndKeepTheirLowBits) {
  const struct {
    std::string_view text;
    std::int32_t value;
  } cases[] = {
      {"12abc", 12}, {" \t+7", 7},      {"-5", -5},         {"x1", 0},
      {"", 0},       {"4294967297", 1}, {"4294967295", -1}, {"36893488147419103235", 3},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parseInt(text), value) << text;
}

// A stop that comes with the first number ends the list by the bytes passed after it, though a long
// run of them makes no number: of separators, of blanks before a number, or of its digits, whether
// or not a number follows.
TEST(Text, AStopEndsAListOfNumbersWhereverItComes) {
  constexpr std::size_t kRun = 1'000'000;
  const struct {
    std::string text;
    std::vector<std::int32_t> whole;
  } cases[] = {
      {"1" + std::string(kRun, ',') + "2", {1, 2}},
      {"1," + std::string(kRun, ' ') + "2", {1, 2}},
      {"1," + std::string(kRun, '0') + "2", {1, 2}},
      {"1" + std::string(kRun, ','), {1}},
  };
  for (const auto& [text, whole] : cases) {
    for (const bool stopped : {false, true}) {
      SCOPED_TRACE(std::to_string(text.find_last_of("0 ,")) + (stopped ? " stopped" : ""));
      std::atomic<bool> stop = false;
      std::vector<std::int32_t> numbers;
      const bool ended = forEachListedNumber(text, ',', &stop, [&](std::int32_t number) {
        numbers.push_back(number);
        stop = stopped;
      });
      EXPECT_EQ(ended, !stopped);
      EXPECT_EQ(numbers, stopped ? std::vector{1} : whole);
    }
  }
}

// A stop that has come ends the reading of one number, a count and the mending of a text, by the
// bytes passed, in a run that makes nothing: a mended field is left as it was.
TEST(Text, AStopEndsANumberACountAndAMendingWhereverItComes) {
  constexpr std::size_t kRun = 4 * StopCheck::kBytesBetween;
  const std::string blanks = std::string(kRun, ' ') + "5";
  const std::string zeros = std::string(kRun, '0') + "5";
  const std::string commas(kRun, ',');
  const std::string bad(kRun, '\xff');
  const struct {
    const char* what;
    std::function<std::size_t(const std::atomic<bool>*)> read;
    std::size_t whole;
    std::size_t stopped;
  } cases[] = {
      {"blanks before a number",
       [&](auto stop) { return static_cast<std::size_t>(parseInt(blanks, stop)); }, 5, 0},
      {"the digits of a number",
       [&](auto stop) { return static_cast<std::size_t>(parseInt64(zeros, stop)); }, 5, 0},
      {"a count", [&](auto stop) { return countOf(commas, ',', stop); }, kRun,
       StopCheck::kBytesBetween},
      {"a mending",
       [&](auto stop) {
         std::string field = "kept";
         assignValidUtf8(field, bad, stop);
         return field.size();
       },
       3 * kRun, 4},
  };
  for (const auto& [what, read, whole, stopped] : cases) {
    SCOPED_TRACE(what);
    for (const bool stopping : {false, true}) {
      const std::atomic<bool> stop = stopping;
      EXPECT_EQ(read(&stop), stopping ? stopped : whole) << stopping;
    }
  }
}

TEST(Text, WideNumbersBeyondTheirRangeStopAtItsBounds) {
  const struct {
    std::string_view text;
    std::int64_t value;
  } cases[] = {
      {"9223372036854775807", INT64_MAX},  {"9223372036854775808", INT64_MAX},
      {"18446744073709551617", INT64_MAX}, {"-9223372036854775808", INT64_MIN},
      {"-9223372036854775809", INT64_MIN}, {"-36893488147419103235", INT64_MIN},
      {" 4294967297x", 4294967297},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(parseInt64(text), value) << text;
}

TEST(Text, HexadecimalGoesBothWays) {
  const unsigned char bytes[] = {0x0a, 0xff};
  EXPECT_EQ(bytesToHexText(bytes, 2), "0A FF");
  EXPECT_EQ(bytesToHexText(bytes, 0), "");
  char out[4] = {};
  EXPECT_EQ(hexTextToBytes("0a fF 7 ", out), 3);
  EXPECT_STREQ(out, "\x0a\xff\x70");
}

TEST(Text, TheLetterPairIsFoundOnlyBelowTheBound) {
  EXPECT_EQ(advanceToLetterPairLe("le file", 1, 7), 5u);
  EXPECT_EQ(advanceToLetterPairLe("le file", 1, 4), 4u);
}

}  // namespace
}  // namespace korvu
