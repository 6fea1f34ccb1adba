#include <gtest/gtest.h>

#include "core/protocol/FrameReader.h"
#include "core/protocol/MessageSplitter.h"

namespace korvu {
namespace {

using namespace std::string_literals;

template <class Cutter>
void expectSameUnitsHoweverFragmented(std::string_view stream,
                                      const std::vector<std::string>& expected) {
  for (std::size_t size = 1; size <= stream.size(); ++size) {
    Cutter cutter;
    std::vector<std::string> units;
    for (std::size_t at = 0; at < stream.size(); at += size) {
      cutter.append(stream.substr(at, size));
      while (const auto unit = cutter.next()) units.emplace_back(unit->begin(), unit->end());
    }
    EXPECT_EQ(units, expected) << "in pieces of " << size;
  }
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

TEST(Stream, SizesAbove64MiBAreErrors) {
  const auto fails = [](auto cutter, std::string_view bytes) {
    cutter.append(bytes);
    return !cutter.next() && cutter.error() != nullptr;
  };
  EXPECT_FALSE(fails(FrameReader(), "??\0\0\0\4"s));
  EXPECT_TRUE(fails(FrameReader(), "??\1\0\0\4"s));
  EXPECT_FALSE(fails(MessageSplitter(), "ContextLength: 67108864\r\n\r\n"));
  for (const std::string length : {"67108865", "-1", "4294967297", "18446744073709551617"}) {
    EXPECT_TRUE(fails(MessageSplitter(), "ContextLength: " + length + "\r\n\r\nx")) << length;
  }
  EXPECT_TRUE(fails(MessageSplitter(), std::string(67108865, 'x')));
}

}  // namespace
}  // namespace korvu
