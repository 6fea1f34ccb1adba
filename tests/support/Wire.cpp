/*
 * Builds what the server sends and reads what it gets. `message` joins header lines with an
 * optional XML body, and the answer and push functions supply the lines for it. `serverFrame` then
 * enciphers such a text and puts a marker and a length before it. `encipher` and `decipher` share
 * one block walk and differ only in the rounds they pass to it.
 */
#include "support/Wire.h"

#include <charconv>
#include <cstdint>

namespace korvu::test {
namespace {

constexpr std::uint32_t kDelta = 0x9e3779b9;
constexpr std::uint32_t kRounds = 16;

std::uint32_t wordAt(const char* bytes) {
  std::uint32_t word = 0;
  // The first byte is the highest: 01 02 03 04 gives 0x01020304. Without the unsigned cast, a byte
  // from 0x80 up would be sign-extended and overwrite the bytes before it.
  for (int i = 0; i < 4; ++i) word = word << 8 | static_cast<unsigned char>(bytes[i]);
  return word;
}

template <class Rounds>
std::string forEachBlock(std::string_view text, std::string_view key, Rounds rounds) {
  // The key must have at least 16 bytes; those after the 16th are ignored.
  const std::uint32_t k[] = {wordAt(&key[0]), wordAt(&key[4]), wordAt(&key[8]), wordAt(&key[12])};
  std::string result(text);
  // Only whole blocks of 8 change. Of 20 bytes, the last 4 are copied as they are, so the length
  // stays the same.
  for (char* block = result.data(); result.data() + result.size() - block >= 8; block += 8) {
    std::uint32_t v[] = {wordAt(block), wordAt(block + 4)};
    rounds(v[0], v[1], k);
    // The reverse of `wordAt`: byte 5, for instance, is `v[1] >> 16`.
    for (int i = 0; i < 8; ++i) block[i] = static_cast<char>(v[i / 4] >> (24 - 8 * (i % 4)));
  }
  return result;
}

}  // namespace

std::string encipher(std::string_view text, std::string_view key) {
  return forEachBlock(text, key, [](std::uint32_t& y, std::uint32_t& z, const std::uint32_t* k) {
    for (std::uint32_t n = 1; n <= kRounds; ++n) {
      y += ((z << 4) + k[0]) ^ (z + n * kDelta) ^ ((z >> 5) + k[1]);
      z += ((y << 4) + k[2]) ^ (y + n * kDelta) ^ ((y >> 5) + k[3]);
    }
  });
}

std::string decipher(std::string_view text, std::string_view key) {
  return forEachBlock(text, key, [](std::uint32_t& y, std::uint32_t& z, const std::uint32_t* k) {
    for (std::uint32_t n = kRounds; n >= 1; --n) {
      // Undoes `encipher` step by step: the rounds run from last to first, and `z` goes before
      // `y`, because it was changed using the new `y`.
      z -= ((y << 4) + k[2]) ^ (y + n * kDelta) ^ ((y >> 5) + k[3]);
      y -= ((z << 4) + k[0]) ^ (z + n * kDelta) ^ ((z >> 5) + k[1]);
    }
  });
}

std::string serverFrame(std::string_view text, std::string_view key) {
  std::string frame = "$$";
  // The length goes lowest byte first, unlike the cipher's words: 300 becomes 2c 01 00 00. It
  // stays outside the cipher, as does the marker.
  for (int i = 0; i < 4; ++i) frame += static_cast<char>(text.size() >> (8 * i));
  return frame + encipher(text, key);
}

std::string message(std::string_view lines, std::string_view elements) {
  if (elements.empty()) return std::string(lines) + "\r\n";
  // The length has to count the XML declaration too, so the body is built first.
  const std::string body = xml(elements);
  return std::string(lines) + "ContextLength: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string okAnswer(int cseq, std::string_view elements) {
  return message("MZR/1.0 200 OK\r\nCSeq: " + std::to_string(cseq) + "\r\n", elements);
}

std::string errorAnswer(int cseq) {
  return message("MZR/1.0 400 Error\r\nCSeq: " + std::to_string(cseq) + "\r\n");
}

std::string setPush(std::string_view elements, std::string_view data) {
  const std::string dataLine = data.empty() ? "" : "Data: " + std::string(data) + "\r\n";
  return message("SET MZR/1.0\r\n" + dataLine, elements);
}

std::string deletePush(std::string_view type, int id) {
  const std::string typeLine = type.empty() ? "" : "Type: " + std::string(type) + "\r\n";
  return message("DELETE MZR/1.0\r\n" + typeLine + "Id: " + std::to_string(id) + "\r\n");
}

int numberAfter(std::string_view name, std::string_view text) {
  int number = -1;
  if (const std::size_t at = text.find(name); at != text.npos) {
    // `from_chars` skips no spaces, so `name` must reach up to the digits: "CSeq: " finds 7 in
    // "CSeq: 7". If it can't parse a number, or the number overflows, -1 stays.
    std::from_chars(text.data() + at + name.size(), text.data() + text.size(), number);
  }
  return number;
}

}  // namespace korvu::test
