#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvu::platform {

enum class Encoding { kUtf8, kGbk };

/// Nothing when `text` is not valid in `from`, or holds a character that `to` lacks.
std::optional<std::string> recode(std::string_view text, Encoding from, Encoding to);

}  // namespace korvu::platform
