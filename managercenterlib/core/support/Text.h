#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korvu {

/// At most `maxBytes` of `text`, without a UTF-8 character cut in two.
std::string_view cutText(std::string_view text, std::size_t maxBytes);

/// Stores as much of `text` as fits in `field`, and zeroes the rest, terminator included.
void storeText(std::span<char> field, std::string_view text);

/// The length of `text` made valid UTF-8, which is made nowhere. One U+FFFD stands for each maximal
/// subpart of an ill-formed sequence, by Unicode's rule: a byte that begins no character, or the
/// longest start of one that is cut short or goes wrong (an overlong form, a surrogate, a code
/// point past U+10FFFF). So one bad byte costs one character, and the text after it is kept. Once
/// `stop` is set, it ends within a fraction of a millisecond, with less.
std::size_t validUtf8Length(std::string_view text, const std::atomic<bool>* stop = nullptr);

/// Writes `text` made valid UTF-8 at `out`, which has room for validUtf8Length(text) bytes. Once
/// `stop` is set, it ends within a fraction of a millisecond, with less written.
void copyValidUtf8(std::string_view text, char* out, const std::atomic<bool>* stop = nullptr);

/// Makes `field` `text` made valid UTF-8, with no copy in between, so that mending a text takes
/// only the field's own memory: a field of a body's store is charged for all that it takes. On a
/// stop, the field is what it is when the stop is seen.
template <class String>
void assignValidUtf8(String& field, std::string_view text,
                     const std::atomic<bool>* stop = nullptr) {
  const std::size_t length = validUtf8Length(text, stop);
  if (stop && stop->load(std::memory_order_relaxed)) return;
  field.resize(length);
  copyValidUtf8(text, field.data(), stop);
}

/// Stores as much of `text` made valid UTF-8 as fits in `field` without cutting a character, and
/// zeroes the rest, terminator included.
void storeValidText(std::span<char> field, std::string_view text);

/// The text in a host's fixed field, which may lack its terminator.
std::string_view fieldText(std::span<const char> field);

bool hasLineBreak(std::string_view text);

/// The number at the start of `text`, after any white space; 0 when there is none. One beyond the
/// range gives the nearest bound, so that no huge number passes for a small one.
std::int64_t parseInt64(std::string_view text);
/// The same number's low 32 bits, whatever its size.
std::int32_t parseInt(std::string_view text);

/// The ids as signed decimals with commas between them.
template <class Id>
std::string joinIds(std::span<const Id> ids) {
  std::string text;
  for (const Id id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(static_cast<std::int32_t>(id));
  }
  return text;
}

/// Converts between the codes "utf-8" and "gbk". 0 with a terminated result; -1, with `out`
/// untouched, for invalid input or too small a buffer.
int convertText(const char* fromCode, const char* toCode, const char* in, int inLength, char* out,
                int outLength);

char hexDigit(int value);
int hexValue(int ch);
std::string bytesToHexText(const unsigned char* data, std::size_t len);
/// Returns the number of bytes written: one for each blank-separated token.
int hexTextToBytes(const std::string& text, char* out);

/// The first index from `index` on, and below `bound`, at which "le" stands; else `bound`.
std::size_t advanceToLetterPairLe(std::string_view buffer, std::size_t index, std::size_t bound);

}  // namespace korvu
