#include "platform/Text.h"

#include <windows.h>

namespace korvu::platform {
namespace {

constexpr UINT kGbkCodePage = 936;

UINT codePageOf(Encoding encoding) { return encoding == Encoding::kUtf8 ? CP_UTF8 : kGbkCodePage; }

}  // namespace

std::optional<std::string> recode(std::string_view text, Encoding from, Encoding to) {
  if (text.empty()) return std::string();

  // No character takes more UTF-16 units than it took bytes.
  const int size = static_cast<int>(text.size());
  std::wstring wide(text.size(), L'\0');
  const int units = MultiByteToWideChar(codePageOf(from), MB_ERR_INVALID_CHARS, text.data(), size,
                                        wide.data(), size);
  if (units == 0) return std::nullopt;

  const bool toUtf8 = to == Encoding::kUtf8;
  BOOL substituted = FALSE;
  const auto narrow = [&](char* out, int room) {
    return WideCharToMultiByte(codePageOf(to), toUtf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS,
                               wide.data(), units, out, room, nullptr,
                               toUtf8 ? nullptr : &substituted);
  };
  const int bytes = narrow(nullptr, 0);
  std::string output(static_cast<std::size_t>(bytes), '\0');
  if (bytes == 0 || narrow(output.data(), bytes) != bytes || substituted) return std::nullopt;
  return output;
}

}  // namespace korvu::platform
