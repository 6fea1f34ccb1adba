#pragma once

#include <string_view>

namespace korvu {

inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 256;

/// Whether TinyXML may be given `text`, as UTF-8.
///
/// TinyXML recurses once per level, takes quadratic time over an element's attributes, and reads
/// past the end of a text that stops inside a character. This scan cuts the text into the same
/// tokens as it does, so that no markup can hide from the limits, and refuses what is unfinished.
bool isSafeToParse(std::string_view text);

}  // namespace korvu
