#include "core/support/Text.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "platform/Text.h"

namespace korvu {
namespace {

constexpr int kMaxCharacterBytes = 4;

// `text` without an unfinished UTF-8 character at its end.
std::string_view dropUnfinishedCharacter(std::string_view text) {
  for (std::size_t tail = 1; tail < kMaxCharacterBytes && tail <= text.size(); ++tail) {
    // One leading 1 bit marks a continuation byte; more give the length of the character.
    const int length = std::countl_one(static_cast<unsigned char>(text[text.size() - tail]));
    if (length == 1) continue;
    if (length <= kMaxCharacterBytes && static_cast<std::size_t>(length) > tail) {
      text.remove_suffix(tail);
    }
    break;
  }
  return text;
}

std::optional<platform::Encoding> encodingNamed(std::string_view code) {
  if (code == "utf-8") return platform::Encoding::kUtf8;
  if (code == "gbk") return platform::Encoding::kGbk;
  return std::nullopt;
}

}  // namespace

std::string_view cutText(std::string_view text, std::size_t maxBytes) {
  return text.size() <= maxBytes ? text : dropUnfinishedCharacter(text.substr(0, maxBytes));
}

void storeText(std::span<char> field, std::string_view text) {
  const std::string_view kept = cutText(text, field.size() - 1);
  std::fill(std::copy(kept.begin(), kept.end(), field.begin()), field.end(), '\0');
}

std::string_view fieldText(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  const std::string_view text(field.data(), static_cast<std::size_t>(end - field.begin()));
  return end == field.end() ? dropUnfinishedCharacter(text) : text;
}

bool hasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

namespace {

struct Decimal {
  bool negative = false;
  std::uint64_t lowBits = 0;  ///< Of the magnitude.
  bool fits = true;           ///< The magnitude fits 64 bits.
};

Decimal scanDecimal(std::string_view text) {
  auto next = std::find_if(text.begin(), text.end(),
                           [](char c) { return c != ' ' && (c < '\t' || c > '\r'); });
  Decimal number;
  number.negative = next != text.end() && *next == '-';
  if (number.negative || (next != text.end() && *next == '+')) ++next;
  for (; next != text.end() && *next >= '0' && *next <= '9'; ++next) {
    const auto digit = static_cast<std::uint64_t>(*next - '0');
    if (number.lowBits > (UINT64_MAX - digit) / 10) number.fits = false;
    number.lowBits = number.lowBits * 10 + digit;
  }
  return number;
}

}  // namespace

std::int64_t parseInt64(std::string_view text) {
  const Decimal number = scanDecimal(text);
  constexpr auto kMostNegative = static_cast<std::uint64_t>(INT64_MAX) + 1;
  if (number.negative) {
    return number.fits && number.lowBits <= kMostNegative
               ? static_cast<std::int64_t>(0 - number.lowBits)
               : INT64_MIN;
  }
  return number.fits && number.lowBits <= INT64_MAX ? static_cast<std::int64_t>(number.lowBits)
                                                    : INT64_MAX;
}

std::int32_t parseInt(std::string_view text) {
  const Decimal number = scanDecimal(text);
  return static_cast<std::int32_t>(number.negative ? 0 - number.lowBits : number.lowBits);
}

int convertText(const char* fromCode, const char* toCode, const char* in, int inLength, char* out,
                int outLength) {
  const auto from = encodingNamed(fromCode);
  const auto to = encodingNamed(toCode);
  if (!from || !to || !in || !out || inLength < 0 || outLength < 1) return -1;
  const auto converted = platform::recode({in, static_cast<std::size_t>(inLength)}, *from, *to);
  if (!converted || converted->size() >= static_cast<std::size_t>(outLength)) return -1;
  std::copy_n(converted->c_str(), converted->size() + 1, out);
  return 0;
}

char hexDigit(int value) { return "0123456789ABCDEF"[value & 0xf]; }

int hexValue(int ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 10;
  return 0;
}

std::string bytesToHexText(const unsigned char* data, std::size_t len) {
  std::string text;
  for (const unsigned char byte : std::span(data, len)) {
    if (!text.empty()) text += ' ';
    text += {hexDigit(byte >> 4), hexDigit(byte)};
  }
  return text;
}

int hexTextToBytes(const std::string& text, char* out) {
  int count = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    // A one-character token is followed by a blank or the terminator, and both count as 0.
    if (end > start) {
      out[count++] = static_cast<char>(hexValue(text[start]) * 16 + hexValue(text[start + 1]));
    }
    start = end + 1;
  }
  return count;
}

std::size_t advanceToLetterPairLe(std::string_view buffer, std::size_t index, std::size_t bound) {
  return std::min(buffer.find("le", index), bound);
}

}  // namespace korvu
