#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string_view>

#include "core/protocol/MessageSplitter.h"
#include "core/support/Text.h"

namespace korvu {
namespace {

// A text whose first bytes are one byte over and over, and whose bytes after them cannot be read:
// a loop that reaches them ends the test.
class HalfReadable {
 public:
  static constexpr std::size_t kReadable = std::size_t{1} << 20;
  static constexpr std::size_t kUnreadable = std::size_t{1} << 20;

  explicit HalfReadable(char fill)
      : start_(static_cast<char*>(mmap(nullptr, kReadable + kUnreadable, PROT_READ | PROT_WRITE,
                                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0))) {
    EXPECT_NE(start_, MAP_FAILED);
    std::memset(start_, fill, kReadable);
    EXPECT_EQ(mprotect(start_ + kReadable, kUnreadable, PROT_NONE), 0);
  }
  ~HalfReadable() { munmap(start_, kReadable + kUnreadable); }
  HalfReadable(const HalfReadable&) = delete;
  HalfReadable& operator=(const HalfReadable&) = delete;

  std::string_view text() const { return {start_, kReadable + kUnreadable}; }

 private:
  char* const start_;
};

// A stop that has come ends each loop over a text by the bytes passed, long before the bytes that
// it has not reached, however little the bytes that it passes make.
TEST(Text, AStopEndsEachLoopBeforeTheBytesThatItHasNotReached) {
  const struct {
    const char* what;
    char fill;
    std::function<bool(std::string_view, const std::atomic<bool>*)> ends;
  } cases[] = {
      {"blanks before a number", ' ',
       [](auto text, auto stop) { return parseInt(text, stop) == 0; }},
      {"digits", '0', [](auto text, auto stop) { return parseInt64(text, stop) == 0; }},
      {"a count", ',',
       [](auto text, auto stop) { return countOf(text, ',', stop) < HalfReadable::kReadable; }},
      {"a list of numbers", ',',
       [](auto text, auto stop) { return !forEachListedNumber(text, ',', stop, [](auto) {}); }},
      {"blanks before an announced length", ' ',
       [](auto text, auto stop) { return announcedLength(text, stop) == 0u; }},
      {"an announced length's digits", '0',
       [](auto text, auto stop) { return announcedLength(text, stop) == 0u; }},
      {"a search", 'x',
       [](auto text, auto stop) { return !findUnlessStopped(text, "<", 0, stop); }},
      {"a measure of bad bytes", '\xff',
       [](auto text, auto stop) { return validUtf8Length(text, stop) < 3 * text.size(); }},
  };
  for (const auto& [what, fill, ends] : cases) {
    SCOPED_TRACE(what);
    const HalfReadable text(fill);
    const std::atomic<bool> stop = true;
    EXPECT_TRUE(ends(text.text(), &stop));
  }
}

}  // namespace
}  // namespace korvu
