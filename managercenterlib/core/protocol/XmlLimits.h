#pragma once

#include <functional>
#include <string_view>

namespace korvu {

inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 256;

/// Whether TinyXML may be given `text`, as UTF-8.
///
/// TinyXML recurses once per level, takes quadratic time over an element's attributes, and reads
/// past the end of a text that stops inside a character. This scan cuts the text into the same
/// tokens as it does, so that no markup can hide from the limits, and refuses what is unfinished.
///
/// Sees the text of one child element of the first element. False ends the scan, which then gives
/// false.
using RootChildVisit = std::function<bool(std::string_view child)>;

/// `visit`, when given, is shown each child element of the first element as the scan closes it.
bool isSafeToParse(std::string_view text, const RootChildVisit* visit = nullptr);

}  // namespace korvu
