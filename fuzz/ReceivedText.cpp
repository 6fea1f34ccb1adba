// The input is a text from the server. What a host gets of it must be valid UTF-8 by a decoder that
// shares nothing with the library's, the input itself where that is valid, with every ASCII byte of
// the input kept in order; and a field must hold the longest start of it that fits.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Require.h"
#include "core/support/Text.h"

using korvu::fuzz::require;

namespace {

// The length of the character at `at` by its code point, or 0 where none begins.
std::size_t characterAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return 1;
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead >= 0xF8 || at + length > text.size()) return 0;
  std::uint32_t code = lead & (0x7Fu >> length);
  for (std::size_t next = 1; next < length; ++next) {
    const auto byte = static_cast<unsigned char>(text[at + next]);
    if ((byte & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte & 0x3Fu);
  }
  const std::uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  return code >= shortest[length] && code <= 0x10FFFF && !surrogate ? length : 0;
}

bool isValid(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = characterAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string asciiOf(std::string_view text) {
  std::string ascii;
  std::ranges::copy_if(text, std::back_inserter(ascii), [](char c) { return c >= 0; });
  return ascii;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A received text is a terminated one, so holds no zero byte.
  std::string input(reinterpret_cast<const char*>(data), size);
  std::erase(input, '\0');

  std::string valid = "stale";
  korvu::assignValidUtf8(valid, input);
  require(isValid(valid));
  require(asciiOf(valid) == asciiOf(input));
  if (isValid(input)) require(valid == input);

  for (const std::size_t room : {1u, 2u, 3u, 4u, 5u, 31u}) {
    std::vector<char> field(room + 1, 'x');
    korvu::storeValidText(field, input);
    const std::string_view stored(
        field.data(), static_cast<std::size_t>(std::ranges::find(field, 0) - field.begin()));
    require(std::all_of(field.begin() + static_cast<std::ptrdiff_t>(stored.size()), field.end(),
                        [](char c) { return c == '\0'; }));
    require(valid.starts_with(stored));
    // Whatever was left out would not have fitted, from its first character on.
    const std::size_t next = stored.size() < valid.size() ? characterAt(valid, stored.size()) : 0;
    require(stored.size() == valid.size() || stored.size() + next > room);
  }
  return 0;
}
