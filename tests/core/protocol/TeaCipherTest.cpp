#include "core/protocol/TeaCipher.h"

#include <gtest/gtest.h>

#include "support/Xml.h"

namespace korvu {
namespace {

using test::repeat;

TEST(TeaCipher, GivesTheKnownAnswersAndUndoesThem) {
  const std::string zeros(8, '\0');
  const std::string firstBlock = "\x36\xba\x10\x8f\x39\x46\x4a\x5b";
  const struct {
    TeaCipher cipher;
    std::string plain;
    std::string enciphered;
  } cases[] = {
      {{"Wq7rTz5mKp2xNv8d", 16, true},
       "ONLINE MZR/1.0\r\nCSeq: 2\r\n\r\n",
       "\x36\xba\x10\x8f\x39\x46\x4a\x5b\x75\xed\x88\xb7\xd9\xe2\x80\x11\x74\x5c\x44\x61\x29\x3b"
       "\xcf\x13\x0a\x0d\x0a"},
      {{"Wq7rTz5mKp2xNv8d", 16, true}, "1234567", "1234567"},
      // An odd last word, and a last block of one word and three bytes, stay as they are.
      {{"Wq7rTz5mKp2xNv8d", 16, true}, "ONLINE MZR/1", firstBlock + "ZR/1"},
      {{"Wq7rTz5mKp2xNv8d", 16, true}, "ONLINE MZR/1.0\r", firstBlock + "ZR/1.0\r"},
      // Each block on its own, however many come at once.
      {{"Wq7rTz5mKp2xNv8d", 16, true}, repeat("ONLINE M", 17), repeat(firstBlock, 17)},
      // The published vector for the zero key, in both byte orders.
      {{nullptr, 32, true}, zeros, "\x41\xea\x3a\x0a\x94\xba\xa9\x40"},
      {{nullptr, 32, false}, zeros, "\x0a\x3a\xea\x41\x40\xa9\xba\x94"},
  };
  for (const auto& [cipher, plain, enciphered] : cases) {
    std::string text = plain;
    const int words = static_cast<int>(text.size()) / 4;
    cipher.encipher(text.data(), text.data(), words);
    EXPECT_EQ(text, enciphered);
    cipher.decipher(text.data(), text.data(), words);
    EXPECT_EQ(text, plain);
  }
}

}  // namespace
}  // namespace korvu
