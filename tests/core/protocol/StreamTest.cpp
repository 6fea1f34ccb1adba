#include <gtest/gtest.h>

#include "core/protocol/FrameReader.h"
#include "core/protocol/Grammar.h"
#include "core/protocol/MessageSplitter.h"
#include "core/protocol/ZTServerRequest.h"

#include <atomic>
#include <functional>
#include <numeric>
#include <optional>

namespace korvu {
namespace {

using namespace std::string_literals;

// A long unit is shown by its start and its length, which keeps a failure readable.
std::string shown(std::string_view text) {
  if (text.size() <= 100) return std::string(text);
  return std::string(text.substr(0, 40)) + "... of " + std::to_string(text.size()) + " bytes";
}

std::string textOf(std::span<const char> frame) { return shown({frame.data(), frame.size()}); }

std::string textOf(const MessageSplitter::Message& message) {
  return message.dropped ? "(dropped)" : shown(message.text);
}

std::size_t sizeOf(std::span<const char> frame) { return frame.size(); }

std::size_t sizeOf(const MessageSplitter::Message& message) { return message.text.size(); }

template <class Cutter>
void expectSameUnitsInPieces(std::string_view stream, const std::vector<std::string>& expected,
                             const std::vector<std::size_t>& sizes) {
  for (const std::size_t size : sizes) {
    Cutter cutter;
    std::vector<std::string> units;
    for (std::size_t at = 0; at < stream.size(); at += size) {
      cutter.append(stream.substr(at, size));
      while (const auto unit = cutter.next()) units.push_back(textOf(*unit));
    }
    std::vector<std::string> shownExpected;
    for (const std::string& unit : expected) shownExpected.push_back(shown(unit));
    EXPECT_EQ(units, shownExpected) << "in pieces of " << size;
  }
}

template <class Cutter>
void expectSameUnitsHoweverFragmented(std::string_view stream,
                                      const std::vector<std::string>& expected) {
  std::vector<std::size_t> sizes(stream.size());
  std::iota(sizes.begin(), sizes.end(), 1);
  expectSameUnitsInPieces<Cutter>(stream, expected, sizes);
}

TEST(Stream, FramesComeOutWhole) {
  expectSameUnitsHoweverFragmented<FrameReader>("??\3\0\0\0abc??\0\0\0\0??\1\0\0\0d??\2\0\0\0e"s,
                                                {"abc", "", "d"});
}

TEST(Stream, MessagesComeOutWhole) {
  const std::vector<std::string> messages = {
      "A\r\nCSeq: 1\r\n\r\n",
      "B\r\nContextLength: 6\r\n\r\nx\r\n\r\ny",
      "C\r\nContextLength: 0\r\n\r\n",
      "D\r\nContextLength: \r\n7\r\n\r\n",
      "E\r\nContextLength:  +2z\r\n\r\nxy",
  };
  std::string stream;
  for (const std::string& message : messages) stream += message;
  expectSameUnitsHoweverFragmented<MessageSplitter>(stream + "F\r\n\r", messages);
}

// The server's header blocks are short, and a body is read from its declaration on. A message
// beyond either bound, or one that announces a body beyond it, is dropped whole, and the one behind
// it is read.
TEST(Stream, AMessageBeyondItsBoundsIsDroppedAndTheNextOneRead) {
  constexpr std::size_t kHeaderBound = 64 * 1024;
  constexpr std::size_t kXmlBound = 64 * 1024 * 1024;
  const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>)";
  const auto withBody = [](std::string lines, std::size_t bodySize) {
    return lines + "ContextLength: " + std::to_string(bodySize) + "\r\n\r\n" +
           std::string(bodySize, 'b');
  };
  // A header block of `size` bytes that ends with `line`, its start line padded out.
  const auto headerOf = [](std::size_t size, std::string line) {
    return "SET" + std::string(size - line.size() - 9, ' ') + "\r\n" + line + "\r\n\r\n";
  };
  // The XML runs from the declaration on the second line to the end of an 8-digit body.
  const auto xmlOf = [&](std::size_t xmlSize) {
    const std::string lines = "SET MZR/1.0\r\n" + declaration + "\r\n";
    const std::string message =
        withBody(lines, xmlSize - (declaration + "\r\nContextLength: 12345678\r\n\r\n").size());
    EXPECT_EQ(message.size() - message.find(declaration), xmlSize);
    return message;
  };
  const std::string next = "B\r\nCSeq: 2\r\n\r\n";
  // Each message is made only when its row is tried, since the longest take 64 MiB each.
  const struct {
    const char* what;
    std::function<std::string()> message;
    bool kept;
  } cases[] = {
      {"the tersest", [] { return "A\r\n\r\n"s; }, true},
      {"the longest that the server sends",
       [&] {
         return withBody(
             "MZR/1.0 200 OK\r\nCSeq: -2147483648\r\nType: BroadcastRegions\r\n"
             "Data: PowerSchemeListData\r\nId: -2147483648\r\n",
             3);
       },
       true},
      {"a header block at its bound", [&] { return headerOf(kHeaderBound, "CSeq: 1"); }, true},
      {"a header block beyond it", [&] { return headerOf(kHeaderBound + 1, "CSeq: 1"); }, false},
      {"a header block beyond it, with a body",
       [&] { return headerOf(kHeaderBound + 1, "ContextLength: 1000") + std::string(1000, 'b'); },
       false},
      {"a declaration on a header line",
       [&] { return withBody("SET\r\n" + declaration + "\r\n", 10); }, true},
      {"XML from a header line at its bound", [&] { return xmlOf(kXmlBound); }, true},
      {"XML from a header line beyond it", [&] { return xmlOf(kXmlBound + 1); }, false},
      {"a body at its bound", [&] { return withBody("SET\r\n", kXmlBound); }, true},
      {"a body beyond it", [&] { return withBody("SET\r\n", kXmlBound + 1); }, false},
  };
  for (const auto& [what, message, kept] : cases) {
    SCOPED_TRACE(what);
    // The message is shown as a failure would show it, rather than copied.
    std::string stream = message();
    const std::vector<std::string> expected = {kept ? shown(stream) : "(dropped)", next};
    stream += next;
    expectSameUnitsInPieces<MessageSplitter>(stream, expected, {1 << 30, 4093, kHeaderBound + 1});
  }
}

// A stop that comes before a search of a long received text ends it, though it finds nothing on the
// way: for the end of a header block, for its ContextLength once the block has ended, and the
// length's value, and for a body's declaration.
TEST(Stream, AStopEndsTheSearchOfALongText) {
  const std::string run(1'000'000, '<');
  const struct {
    const char* what;
    std::function<bool(std::atomic<bool>& stop, bool stopping)> finds;
  } cases[] = {
      {"a header's end",
       [&](std::atomic<bool>& stop, bool stopping) {
         MessageSplitter splitter(&stop);
         splitter.append("A\r\nContextLength: 0\r\n" + run + "\r\n\r\n");
         stop = stopping;
         return splitter.next().has_value();
       }},
      {"a header's length",
       [&](std::atomic<bool>& stop, bool stopping) {
         MessageSplitter splitter(&stop);
         splitter.append("A\r\n" + run);
         if (splitter.next()) return false;
         splitter.append("\r\n\r\n");
         stop = stopping;
         return splitter.next().has_value();
       }},
      {"a header's length after a run of blanks",
       [&](std::atomic<bool>& stop, bool stopping) {
         MessageSplitter splitter(&stop);
         splitter.append("A\r\nContextLength: " + std::string(run.size(), ' '));
         if (splitter.next()) return false;
         splitter.append("0\r\n\r\n");
         stop = stopping;
         return splitter.next().has_value();
       }},
      {"a body's declaration",
       [&](std::atomic<bool>& stop, bool stopping) {
         ZTServerRequest message;
         stop = stopping;
         message.parse("SET MZR/1.0\r\n\r\n" + run + std::string(grammar::kXmlDeclaration), &stop);
         return !message.getBody().empty();
       }},
  };
  for (const auto& [what, finds] : cases) {
    SCOPED_TRACE(what);
    for (const bool stopping : {false, true}) {
      std::atomic<bool> stop = false;
      EXPECT_EQ(finds(stop, stopping), !stopping) << stopping;
    }
  }
}

// Appends `stream` in pieces of 64 KiB, and expects that the room which the cutter has once the
// first piece is in holds the whole unit and is all that it has until the unit has come out, and
// that the room goes once the unit has been taken.
template <class Cutter>
void expectRoomMadeOnce(std::string_view stream, std::size_t unitSize) {
  constexpr std::size_t kPiece = 64 * 1024;
  Cutter cutter;
  cutter.append(stream.substr(0, kPiece));
  ASSERT_FALSE(cutter.next());
  const std::size_t room = cutter.room();
  EXPECT_GE(room, stream.size());
  std::optional<std::size_t> size;
  for (std::size_t at = kPiece; at < stream.size() && !size; at += kPiece) {
    ASSERT_EQ(cutter.room(), room) << at;
    cutter.append(stream.substr(at, kPiece));
    if (const auto unit = cutter.next()) size = sizeOf(*unit);
  }
  EXPECT_EQ(size, unitSize);
  EXPECT_FALSE(cutter.next());
  EXPECT_LT(cutter.room(), unitSize);
}

// A long unit whose size is known from its header is received into room made once for all of it,
// rather than copied into fresh memory at each growth.
TEST(Stream, ALongUnitIsReceivedIntoRoomMadeOnceForAllOfIt) {
  constexpr std::size_t kLength = 4 << 20;
  const std::string body(kLength, 'b');
  expectRoomMadeOnce<FrameReader>("??"s + std::string("\0\0\100\0", 4) + body, kLength);
  const std::string message =
      "SET\r\nContextLength: " + std::to_string(kLength) + "\r\n\r\n" + body;
  expectRoomMadeOnce<MessageSplitter>(message, message.size());
}

TEST(Stream, SizesThatCannotBeFollowedAreErrors) {
  const auto fails = [](auto cutter, std::string_view bytes) {
    cutter.append(bytes);
    return !cutter.next() && cutter.error() != nullptr;
  };
  EXPECT_FALSE(fails(FrameReader(), "??\0\0\0\4"s));
  EXPECT_TRUE(fails(FrameReader(), "??\1\0\0\4"s));
  EXPECT_FALSE(fails(MessageSplitter(), "ContextLength: 2147483647\r\n\r\n"));
  for (const std::string length : {"-1", "2147483648", "4294967297", "18446744073709551617"}) {
    EXPECT_TRUE(fails(MessageSplitter(), "ContextLength: " + length + "\r\n\r\nx")) << length;
  }
  EXPECT_TRUE(fails(MessageSplitter(), std::string(67108865, 'x')));
}

}  // namespace
}  // namespace korvu
