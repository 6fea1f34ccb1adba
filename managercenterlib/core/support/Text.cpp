/*
 * Cuts, validates, parses and converts text held in counted views and fixed character fields. The
 * functions that mend UTF-8 step through a text with nextUnit(), so that measuring and copying
 * agree on where a bad run ends. The number parsers share scanDecimal() and differ in what they
 * make of a number that is too large. Loops given a stop flag poll it by position, and a count or
 * copy ended by a stop is partial, so a caller must look at the flag before using it.
 */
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
  // Looking back three bytes is enough, since a character cut short lacks at least one of its
  // four. After E4 BD at the end, BD is passed as a continuation, then E4 announces 3 bytes where
  // 2 stand, and both go. With E4 BD A0 the length equals the tail, so nothing is removed.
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

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

constexpr unsigned char kContinuationLow = 0x80;
constexpr unsigned char kContinuationHigh = 0xBF;

// The bytes that may begin a character of more than one byte, and the range that its second byte
// must lie in: narrower for the few leads whose full range would give an overlong form, a surrogate
// or a code point past U+10FFFF.
struct Lead {
  unsigned char first;
  unsigned char last;
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The length is at least 1 even for a bad unit, so a loop that removes it from the text always
// advances.
struct Unit {
  std::size_t length;  ///< The bytes that it takes.
  bool valid;
};

// The character at the start of a text that is not empty, or else the longest run of bytes there
// that a character could begin with.
Unit nextUnit(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < kContinuationLow) return {1, true};
  const Lead* const row = std::ranges::find_if(
      kLeads, [lead](const Lead& entry) { return lead >= entry.first && lead <= entry.last; });
  // A continuation byte with no lead before it ends here too, as a bad unit of its own.
  if (row == std::end(kLeads)) return {1, false};
  unsigned char low = row->secondLow;
  unsigned char high = row->secondHigh;
  for (std::size_t next = 1; next < row->length; ++next) {
    // The byte that breaks the sequence is not counted, so it is looked at afresh as a possible
    // start. E2 82 41 gives a bad unit of 2 bytes, and the 41 is kept as a letter.
    if (next == text.size()) return {next, false};
    const auto byte = static_cast<unsigned char>(text[next]);
    if (byte < low || byte > high) return {next, false};
    // Only the second byte has a range of its own; later ones may be any continuation byte.
    low = kContinuationLow;
    high = kContinuationHigh;
  }
  return {row->length, true};
}

// The names are matched exactly, so "UTF-8" in capitals is unknown.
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
  // The field must have at least one byte, which is set aside for the terminator; for an empty one
  // the subtraction would wrap round.
  const std::string_view kept = cutText(text, field.size() - 1);
  std::fill(std::copy(kept.begin(), kept.end(), field.begin()), field.end(), '\0');
}

std::size_t validUtf8Length(std::string_view text, const std::atomic<bool>* stop) {
  std::size_t length = 0;
  StopCheck isStopped(stop);
  for (std::string_view rest = text; !rest.empty() && !isStopped(text.size() - rest.size());) {
    const Unit unit = nextUnit(rest);
    // A bad unit counts as the 3 bytes of its replacement, however long it is, so the result may
    // be longer than the text. This must match what copyValidUtf8() writes, or the caller's buffer
    // is the wrong size.
    length += unit.valid ? unit.length : kReplacement.size();
    rest.remove_prefix(unit.length);
  }
  return length;
}

void copyValidUtf8(std::string_view text, char* out, const std::atomic<bool>* stop) {
  StopCheck isStopped(stop);
  for (std::string_view rest = text; !rest.empty() && !isStopped(text.size() - rest.size());) {
    const Unit unit = nextUnit(rest);
    out = std::ranges::copy(unit.valid ? rest.substr(0, unit.length) : kReplacement, out).out;
    rest.remove_prefix(unit.length);
  }
}

void storeValidText(std::span<char> field, std::string_view text) {
  // The last byte is kept for the terminator, so the field must not be empty.
  const auto end = field.end() - 1;
  auto out = field.begin();
  for (std::string_view rest = text; !rest.empty();) {
    const Unit unit = nextUnit(rest);
    const std::string_view bytes = unit.valid ? rest.substr(0, unit.length) : kReplacement;
    // Ends at the first character that does not fit, even if a shorter one follows, so that the
    // field holds an unbroken beginning of the text.
    if (static_cast<std::size_t>(end - out) < bytes.size()) break;
    out = std::copy(bytes.begin(), bytes.end(), out);
    rest.remove_prefix(unit.length);
  }
  std::fill(out, field.end(), '\0');
}

std::string_view fieldText(std::span<const char> field) {
  const auto end = std::find(field.begin(), field.end(), '\0');
  const std::string_view text(field.data(), static_cast<std::size_t>(end - field.begin()));
  // A field filled to its last byte may have been cut inside a character; one with a terminator is
  // taken as it stands.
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

Decimal scanDecimal(std::string_view text, const std::atomic<bool>* stop) {
  StopCheck isStopped(stop);
  const auto passed = [&](auto at) { return static_cast<std::size_t>(at - text.begin()); };
  auto next = text.begin();
  while (next != text.end() && (*next == ' ' || (*next >= '\t' && *next <= '\r')) &&
         !isStopped(passed(next)))
    ++next;
  Decimal number;
  number.negative = next != text.end() && *next == '-';
  // One sign at most is passed, so "+-5" has no digits after its sign and gives 0.
  if (number.negative || (next != text.end() && *next == '+')) ++next;
  for (; next != text.end() && *next >= '0' && *next <= '9' && !isStopped(passed(next)); ++next) {
    const auto digit = static_cast<std::uint64_t>(*next - '0');
    // Tests before multiplying, as the product would wrap unseen. At the last digit of
    // 18446744073709551616, lowBits is 1844674407370955161 and the bound is 1844674407370955160,
    // so it no longer fits. The scan goes on regardless, because parseInt() needs the low bits of
    // the whole number, here 0.
    if (number.lowBits > (UINT64_MAX - digit) / 10) number.fits = false;
    number.lowBits = number.lowBits * 10 + digit;
  }
  return number;
}

}  // namespace

std::int64_t parseInt64(std::string_view text, const std::atomic<bool>* stop) {
  const Decimal number = scanDecimal(text, stop);
  // The negative range reaches one further than the positive. Negating the unsigned magnitude
  // avoids the signed overflow that negating INT64_MIN would be.
  constexpr auto kMostNegative = static_cast<std::uint64_t>(INT64_MAX) + 1;
  if (number.negative) {
    return number.fits && number.lowBits <= kMostNegative
               ? static_cast<std::int64_t>(0 - number.lowBits)
               : INT64_MIN;
  }
  return number.fits && number.lowBits <= INT64_MAX ? static_cast<std::int64_t>(number.lowBits)
                                                    : INT64_MAX;
}

std::int32_t parseInt(std::string_view text, const std::atomic<bool>* stop) {
  const Decimal number = scanDecimal(text, stop);
  // Wraps where parseInt64() stops at a bound: "4294967297" gives 1.
  return static_cast<std::int32_t>(number.negative ? 0 - number.lowBits : number.lowBits);
}

int convertText(const char* fromCode, const char* toCode, const char* in, int inLength, char* out,
                int outLength) {
  const auto from = encodingNamed(fromCode);
  const auto to = encodingNamed(toCode);
  if (!from || !to || !in || !out || inLength < 0 || outLength < 1) return -1;
  const auto converted = platform::recode({in, static_cast<std::size_t>(inLength)}, *from, *to);
  // A result exactly outLength bytes long is refused, since its terminator would have no room.
  if (!converted || converted->size() >= static_cast<std::size_t>(outLength)) return -1;
  std::copy_n(converted->c_str(), converted->size() + 1, out);
  return 0;
}

std::optional<std::size_t> findUnlessStopped(std::string_view text, std::string_view token,
                                             std::size_t from, const std::atomic<bool>* stop) {
  StopCheck isStopped(stop);
  // Each search window is longer than its stretch by one byte less than the token. For a token of
  // 4 bytes from 0, the first window ends after byte 65538: a match that begins at 65535 is found
  // now, one at 65536 in the next round.
  for (std::size_t at = from; at < text.size(); at += StopCheck::kBytesBetween) {
    if (isStopped(at - from)) return std::nullopt;
    // A token that begins in this stretch may end in the next.
    const std::size_t found =
        text.substr(0, at + StopCheck::kBytesBetween + token.size() - 1).find(token, at);
    if (found != std::string_view::npos) return found;
  }
  return std::string_view::npos;
}

std::size_t countOf(std::string_view text, char wanted, const std::atomic<bool>* stop) {
  std::size_t count = 0;
  StopCheck isStopped(stop);
  for (std::size_t at = 0; at < text.size() && !isStopped(at); at += StopCheck::kBytesBetween)
    count += static_cast<std::size_t>(
        std::ranges::count(text.substr(at, StopCheck::kBytesBetween), wanted));
  return count;
}

// The mask lets bytesToHexText() pass a whole byte for its low digit.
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

// Needs room in `out` for one byte per token, and adds no terminator. Only the first two
// characters of a token count: "1F2" gives 1F.
int hexTextToBytes(const std::string& text, char* out) {
  int count = 0;
  for (std::size_t start = 0; start < text.size();) {
    // The last token has no blank after it, so npos is brought down to the size, and start then
    // passes the end. Blanks in a row make empty tokens, which write nothing.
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
  // npos is the largest value, so a search that finds nothing gives `bound`, as does a match at or
  // beyond it.
  return std::min(buffer.find("le", index), bound);
}

}  // namespace korvu
