#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace korvu {

inline constexpr int kMaxXmlDepth = 256;
inline constexpr int kMaxXmlAttributes = 256;
/// The most nodes (elements, attributes, texts and the rest) that one tree may have. TinyXML spends
/// at most about 224 bytes on each, and the text it copies, so this keeps a tree under about 300
/// MB. The largest lawful tree, a region or a user's id list of 100,000 terminals, has about
/// 200,000.
inline constexpr std::size_t kMaxXmlNodes = std::size_t{1} << 20;

/// Sees the text of one child element of the first element. False ends the scan, which then gives
/// false.
using RootChildVisit = std::function<bool(std::string_view child)>;

/// How a scan judges a text.
struct XmlScanLimits {
  /// The most nodes of the whole text, for a text parsed whole.
  std::size_t wholeNodes = kMaxXmlNodes;
  /// The most nodes of each child of the first element, and of the rest of the text: for a text
  /// whose first element is parsed child by child.
  std::size_t partNodes = SIZE_MAX;
  /// Once set, the scan ends and gives false.
  const std::atomic<bool>* stop = nullptr;
};

/// What a scan found.
struct XmlScan {
  enum class Verdict { kSafe, kMalformed, kTooLarge, kStopped };
  Verdict verdict = Verdict::kMalformed;
  /// As many nodes as the tree of the whole text would have, or more; only of a safe text.
  std::size_t nodes = 0;

  bool isSafe() const { return verdict == Verdict::kSafe; }
};

/// Whether TinyXML may be given `text`, as UTF-8, and how large a tree it would make.
///
/// TinyXML recurses once per level, takes quadratic time over an element's attributes, reads past
/// the end of a text that stops inside a character, and spends hundreds of bytes on a node. This
/// scan cuts the text into the same tokens as it does, so that no markup can hide from the limits,
/// refuses what is unfinished and counts the nodes before any of them is made.
///
/// `visit`, when given, is shown each child element of the first element as the scan closes it.
XmlScan scanXml(std::string_view text, const XmlScanLimits& limits = {},
                const RootChildVisit* visit = nullptr);

/// Whether a text may be parsed whole.
inline bool isSafeToParse(std::string_view text) { return scanXml(text).isSafe(); }

}  // namespace korvu
