#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvu {

/// Whether a stop has been asked, looked at once for each stretch of bytes that a loop over a text
/// has passed. A loop that asks it at each step sees a stop within a fraction of a millisecond,
/// however little it makes of what it passes.
class StopCheck {
 public:
  static constexpr std::size_t kBytesBetween = std::size_t{1} << 16;

  explicit StopCheck(const std::atomic<bool>* stop) : stop_(stop) {}

  /// Whether to end, `at` bytes into the text.
  bool operator()(std::size_t at) {
    if (at < next_) return false;
    next_ = at + kBytesBetween;
    return stop_ && stop_->load(std::memory_order_relaxed);
  }

 private:
  const std::atomic<bool>* const stop_;
  std::size_t next_ = kBytesBetween;
};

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
/// range gives the nearest bound, so that no huge number passes for a small one. Once `stop` is
/// set, it ends within a fraction of a millisecond, with a number that means nothing.
std::int64_t parseInt64(std::string_view text, const std::atomic<bool>* stop = nullptr);
/// The same number's low 32 bits, whatever its size.
std::int32_t parseInt(std::string_view text, const std::atomic<bool>* stop = nullptr);

/// Where `token` first stands in `text` from `from` on, or npos; nothing once `stop` is set, which
/// is seen between stretches of the search, so that it ends within a fraction of a millisecond
/// however the bytes of a long text fall.
std::optional<std::size_t> findUnlessStopped(std::string_view text, std::string_view token,
                                             std::size_t from, const std::atomic<bool>* stop);

/// How often `wanted` stands in `text`; fewer once `stop` is set.
std::size_t countOf(std::string_view text, char wanted, const std::atomic<bool>* stop);

/// Shows `visit` the number, as parseInt() reads it, of each piece of `text` between `separator`s
/// that is not empty, in order. False, with the rest unseen, once `stop` is set: that is seen by
/// the bytes passed, so that a run of separators, blanks or digits that makes nothing ends as
/// soon as a run of numbers does.
template <class Visit>
bool forEachListedNumber(std::string_view text, char separator, const std::atomic<bool>* stop,
                         Visit&& visit) {
  StopCheck isStopped(stop);
  for (std::size_t start = 0; start < text.size();) {
    if (isStopped(start)) return false;
    const std::size_t end = std::min(text.find(separator, start), text.size());
    if (end > start) {
      const std::int32_t number = parseInt(text.substr(start, end - start), stop);
      // A long piece may have been cut short by the stop.
      if (isStopped(end)) return false;
      visit(number);
    }
    start = end + 1;
  }
  return true;
}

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
