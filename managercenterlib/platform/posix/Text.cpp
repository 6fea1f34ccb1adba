#include "platform/Text.h"

#include <iconv.h>

#include <cstdint>

namespace korvu::platform {
namespace {

// One GBK byte, the euro sign, takes three in UTF-8; nothing grows more.
constexpr std::size_t kMaxGrowth = 3;

const char* nameOf(Encoding encoding) { return encoding == Encoding::kUtf8 ? "UTF-8" : "GBK"; }

}  // namespace

std::optional<std::string> recode(std::string_view text, Encoding from, Encoding to) {
  std::string input(text);
  std::string output(text.size() * kMaxGrowth, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t inLeft = input.size();
  std::size_t outLeft = output.size();

  const iconv_t converter = iconv_open(nameOf(to), nameOf(from));
  if (reinterpret_cast<std::intptr_t>(converter) == -1) return std::nullopt;
  const std::size_t inexact = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (inexact != 0) return std::nullopt;
  output.resize(output.size() - outLeft);
  return output;
}

}  // namespace korvu::platform
