#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "media/codec/FecDecoder.h"
#include "media/codec/FecEncoder.h"
#include "support/TestClock.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;

/// The code that the client uses.
constexpr FecCode kUsual{1120, 20, 15, 40, 4};

struct Sender {
  explicit Sender(const FecCode& wanted, int rate = 0) : code(wanted) {
    const auto send = [](const void* packet, std::size_t size, std::size_t count, void* user) {
      static_cast<Sender*>(user)->packets.emplace_back(static_cast<const char*>(packet),
                                                       size * count);
    };
    encoder = createEncoder(this, send, &error, code.symbolSize, code.dataCount, code.parityCount,
                            code.interleave, code.fieldWidth, rate);
  }

  bool change(const FecCode& to) {
    if (!encoderSetParameters(*encoder, &error, to.symbolSize, to.dataCount, to.parityCount,
                              to.interleave, to.fieldWidth, 0)) {
      return false;
    }
    code = to;
    return true;
  }

  void sendSymbols(int count) {
    for (int i = 0; i < count; ++i) {
      std::string& symbol = symbols.emplace_back(code.symbolSize, '\0');
      for (char& byte : symbol) byte = static_cast<char>(random());
      encoderAdd(symbol.data(), *encoder);
    }
  }

  FecCode code;
  const char* error = "unset";
  std::unique_ptr<FecEncoder> encoder;
  std::mt19937 random;
  std::vector<std::string> symbols;
  std::vector<std::string> packets;
};

struct Receiver {
  static void deliver(void* user, std::int64_t offset, const void* data, int len) {
    const std::string symbol(static_cast<const char*>(data), len);
    EXPECT_EQ(offset % len, 0);
    EXPECT_TRUE(static_cast<Receiver*>(user)->symbols.emplace(offset / len, symbol).second);
  }

  std::size_t receive(const std::string& packet) {
    return decoderReceive(packet.data(), 1, packet.size(), *decoder);
  }

  void expectOnlySymbolsOf(const Sender& sender) const {
    for (const auto& [index, symbol] : symbols) {
      EXPECT_TRUE(symbol == sender.symbols.at(index)) << "symbol " << index;
    }
  }

  std::unique_ptr<FecDecoder> decoder = createDecoder(this, deliver);
  std::map<std::int64_t, std::string> symbols;
};

std::string hex(const std::string& bytes) {
  std::string text;
  for (const unsigned char byte : bytes) {
    for (const int digit : {byte / 16, byte % 16}) text += "0123456789abcdef"[digit];
  }
  return text;
}

std::string forgePacket(const FecCode& code, std::uint32_t sequence) {
  std::string packet(FecCode::kHeaderSize + code.symbolSize, 'x');
  code.writeHeader(packet.data(), sequence);
  return packet;
}

TEST(Fec, SendsTheKnownPackets) {
  // Worked out apart from this code, one field element at a time. The rows leave as 0, 2, 1, 3, 4.
  const std::vector<std::string> expected = {
      "100400050000000000000002417474656e74696f6e20706c65617365",
      "100400050000000100000002746869732069732061206472696c6c2e",
      "1004000500000002000000023e607d28463868273e09071c54550350",
      "1004000500000003000000022c590f5c5f29636e3d396f7e4a08145b",
      "1004000500000004000000024a08145b66511b075f29636e3d396f7e",
      "10040005000000050000000266511b073978786962100c1077317b25",
      "10040005000000060000000200000000000000000000000000000000",
      "1004000500000007000000024c656176652062792074686520776179",
      "1004000500000008000000027468617420796f752063616d6520696e",
      "1004000500000009000000023131676f312b69774559061b540b0019",
      "100400050000000a000000025d23676038190b01000d0c0754080905",
      "100400050000000b000000027465666420606871093269611148030d",
      "100400050000000c000000021148030d652d65692060687109326961",
      "100400050000000d00000002093262764c66686a455703006c110913",
  };
  Sender sender({16, 2, 5, 2, 4});
  for (const char* symbol :
       {"Attention please", "this is a drill.", "Leave by the way", "that you came in"}) {
    encoderAdd(symbol, *sender.encoder);
  }
  for (std::string& packet : sender.packets) packet = hex(packet);
  EXPECT_EQ(sender.packets, expected);
}

TEST(Fec, RebuildsDroppedPacketsInEveryField) {
  std::vector<FecCode> codes = {kUsual, {32, 60, 103, 10, 8}};
  for (int g = 1; g <= kMaxFieldWidth; ++g) codes.push_back({8 * g, 20, 40, 40, g});
  for (const FecCode& code : codes) {
    SCOPED_TRACE(testing::Message() << "g " << code.fieldWidth << ", K " << code.parityCount);
    Sender sender(code);
    sender.sendSymbols(3 * code.dataCount + 1);
    Receiver receiver;
    for (std::size_t i = 0; i < sender.packets.size(); ++i) {
      if (i % 4 != 1 || i + 1 == sender.packets.size()) receiver.receive(sender.packets[i]);
    }
    EXPECT_EQ(receiver.symbols.size(), sender.symbols.size());
    EXPECT_GE(receiver.decoder->recovered(), 15);
    EXPECT_EQ(receiver.decoder->lost(), 0);
    receiver.expectOnlySymbolsOf(sender);
  }
}

TEST(Fec, NeverDeliversWrongBytesUnderHeavyLoss) {
  // Some groups lack too many packets, and others come out singular.
  for (int g = 1; g <= kMaxFieldWidth; ++g) {
    SCOPED_TRACE(g);
    Sender sender({4 * g, 7, 7, 1 + g % 4, g});
    sender.sendSymbols(40 * 7 + 1);
    Receiver receiver;
    for (const std::string& packet : sender.packets) {
      const bool isEnd = &packet == &sender.packets.front() || &packet == &sender.packets.back();
      if (isEnd || sender.random() % 5 >= 2) receiver.receive(packet);
    }
    const FecDecoder& decoder = *receiver.decoder;
    EXPECT_GT(decoder.recovered(), 0);
    EXPECT_GT(decoder.lost(), 0);
    EXPECT_EQ(decoder.delivered() + decoder.recovered(), std::ssize(receiver.symbols));
    EXPECT_EQ(decoder.lost(), std::ssize(sender.symbols) - std::ssize(receiver.symbols));
    receiver.expectOnlySymbolsOf(sender);
  }
}

TEST(Fec, TakesPacketsInAnyOrderWithinTheirGroupAndOnlyOnce) {
  Sender sender({32, 3, 2, 2, 8});
  sender.sendSymbols(13);
  Receiver receiver;
  // Joins in group 1, which lacks 6; 2 and then 6 come too late; group 2 is lost whole.
  for (const int i : {9, 7, 7, 2, 9, 8, 5, 15, 6, 18, 19, 20}) {
    EXPECT_EQ(receiver.receive(sender.packets[i]), 44u);
  }
  std::set<std::int64_t> indices;
  for (const auto& [index, symbol] : receiver.symbols) indices.insert(index);
  EXPECT_EQ(indices, (std::set<std::int64_t>{3, 4, 5, 9, 10, 11, 12}));
  EXPECT_EQ(receiver.decoder->lost(), 5 + 3);
  receiver.expectOnlySymbolsOf(sender);
}

TEST(Fec, EncoderRefusesUnusableParameters) {
  const struct {
    FecCode code;
    const char* error;
  } cases[] = {
      {{1122, 20, 15, 40, 4}, "FEC : Illegal Galois field size "},
      {{1120, 20, 15, 40, 0}, "FEC : Illegal Galois field size "},
      {{68, 20, 15, 40, 17}, "FEC : Illegal Galois field size "},
      {{1120, 20, 131072, 40, 4}, "FEC : k is too large"},
      {{1120, 20, 15, 512, 4}, "FEC : w is too large"},
      {{-16, 20, 15, 40, 4}, kFecBadParameters},
      {{1120, 0, 15, 40, 4}, kFecBadParameters},
      {{1120, 20, 0, 40, 4}, kFecBadParameters},
      {{1120, 20, 15, 0, 4}, kFecBadParameters},
  };
  Sender usual(kUsual);
  EXPECT_STREQ(usual.error, nullptr);
  for (const auto& [code, error] : cases) {
    const Sender refused(code);
    EXPECT_FALSE(refused.encoder);
    EXPECT_STREQ(refused.error, error);
    EXPECT_FALSE(usual.change(code));
    EXPECT_STREQ(usual.error, error);
  }
  EXPECT_FALSE(usual.change({1136, 20, 1, 40, 4}));
  EXPECT_FALSE(usual.change({1120, 20, 16, 40, 4}));
}

TEST(Fec, NewParametersStartACleanGroup) {
  Sender sender(kUsual);
  sender.sendSymbols(3);
  ASSERT_TRUE(sender.change({32, 2, 3, 2, 8}));
  sender.sendSymbols(3);

  Receiver receiver;
  for (std::size_t i = 4; i < sender.packets.size(); ++i) receiver.receive(sender.packets[i]);
  EXPECT_EQ(receiver.decoder->recovered(), 1);
  EXPECT_EQ(receiver.symbols[2], sender.symbols[3]);
}

TEST(Fec, DecoderRefusesHostileHeadersAndChangesOfCode) {
  Receiver receiver;
  for (const FecCode& code : std::vector<FecCode>{{0, 20, 15, 40, 4},
                                                  {16, 20, 0, 40, 4},
                                                  {16, -15, 15, 40, 4},
                                                  {16, 20, 15, 40, 63},
                                                  {16, 0x7fffffff, 15, 40, 4},
                                                  {60'000, 20, 60'000, 40, 4}}) {
    EXPECT_EQ(receiver.receive(forgePacket(code, 0)), 0u);
  }
  EXPECT_EQ(receiver.receive("short"), 0u);

  EXPECT_EQ(receiver.receive(forgePacket(kUsual, 0)), 1132u);
  for (const auto field : {&FecCode::symbolSize, &FecCode::dataCount, &FecCode::parityCount,
                           &FecCode::interleave, &FecCode::fieldWidth}) {
    FecCode changed = kUsual;
    changed.*field *= 2;
    EXPECT_EQ(receiver.receive(forgePacket(changed, 1)), 0u);
    EXPECT_STREQ(receiver.decoder->error(), "Changing of FEC parameters not supported");
  }
  EXPECT_EQ(receiver.symbols.size(), 1u);

  receiver.receive(forgePacket(kUsual, 0xffffffff));
  EXPECT_EQ(receiver.decoder->lost(), std::int64_t{0xffffffff} / 35 * 20 - 1);
}

TEST(Fec, DecoderGivesUpAGroupThatWouldTakeTooLong) {
  constexpr FecCode kHuge{4, 3000, 3100, 511, 1};
  Receiver receiver;
  for (int i = kHuge.dataCount; i <= kHuge.groupSize(); ++i) {
    receiver.receive(forgePacket(kHuge, i));
  }
  EXPECT_EQ(receiver.decoder->lost(), 3000);
}

TEST(Fec, EncoderKeepsToItsRate) {
  test::FrozenClock clock;
  Sender sender({16, 2, 1, 1, 4}, 28 * 8 * 100);  // A packet every 10 ms.
  sender.sendSymbols(1);
  clock.advance(20ms);
  sender.sendSymbols(1);  // It and the parity packet are due, or this would never return.

  const auto due = platform::after(10ms);
  std::atomic<bool> sent = false;
  const std::jthread sending([&] {
    sender.sendSymbols(1);
    EXPECT_GE(platform::Clock::now(), due);
    sent = true;
  });
  for (; !sent; std::this_thread::yield()) clock.advance(1us);
}

}  // namespace
}  // namespace korvu
