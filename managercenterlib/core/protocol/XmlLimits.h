#pragma once

#include <string_view>
#include <vector>

namespace korvu {

inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 256;

/// Whether TinyXML may be given `text`, as UTF-8.
///
/// TinyXML recurses once per level, takes quadratic time over an element's attributes, and reads
/// past the end of a text that stops inside a character. This scan cuts the text into the same
/// tokens as it does, so that no markup can hide from the limits, and refuses what is unfinished.
///
/// `rootChildren`, when given, receives the text of each child element of the first element.
bool isSafeToParse(std::string_view text, std::vector<std::string_view>* rootChildren = nullptr);

}  // namespace korvu
