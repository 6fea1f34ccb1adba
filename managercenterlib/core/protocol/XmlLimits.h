#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvu {

inline constexpr int kMaxXmlDepth = 256;
/// The widest lawful element, a task, carries 37 attributes.
inline constexpr int kMaxXmlAttributes = 64;
/// The most nodes (elements, attributes, texts and the rest) that one tree may have. TinyXML spends
/// at most about 224 bytes on each, and the text it copies, so this keeps a tree under about 300
/// MB. The largest lawful tree, a region or a user's id list of 100,000 terminals, has about
/// 200,000.
inline constexpr std::size_t kMaxXmlNodes = std::size_t{1} << 20;
/// A scan, and the decoding of a value, look at the stop once in each stretch of this many bytes
/// that they pass: within a fraction of a millisecond of reading text.
inline constexpr std::size_t kXmlBytesBetweenStopChecks = std::size_t{1} << 18;

/// How a scan judges a text.
struct XmlScanLimits {
  /// The most nodes of the whole text, for a text parsed whole.
  std::size_t wholeNodes = kMaxXmlNodes;
  /// The most nodes of each child of the first element, and of the rest of the text: for a text
  /// whose first element is read child by child.
  std::size_t partNodes = SIZE_MAX;
  /// The most attributes of one element.
  int attributes = kMaxXmlAttributes;
  /// Once set, the scan ends and gives false.
  const std::atomic<bool>* stop = nullptr;
};

/// What a scan found.
struct XmlScan {
  enum class Verdict {
    kSafe,
    kMalformed,   ///< TinyXML would report an error.
    kUnfinished,  ///< It ends inside a character, which TinyXML would read past.
    kTooLarge,    ///< More nodes than the limits allow.
    kTooDeep,
    kTooWide,  ///< An element with more attributes than the limit.
    kStopped,
  };
  Verdict verdict = Verdict::kMalformed;
  /// As many nodes as TinyXML's tree of the whole text would have, or more; only of a safe text.
  std::size_t nodes = 0;

  bool isSafe() const { return verdict == Verdict::kSafe; }
  /// Why a text that is not safe was refused, as a phrase.
  std::string_view reason() const;
};

/// What a scan shows of the elements of a text, in document order, as far as the text is lawful.
/// A text found unlawful later is still shown up to there.
class XmlSink {
 public:
  /// The start of an element, at depth 1 for a top-level one; `offset` is where its '<' stands.
  virtual void open(std::string_view name, int depth, std::size_t offset);
  /// An attribute of the element opened last, as it stands in the text: TinyXML decodes a quoted
  /// value (see attributeValue) and takes an unquoted one as it is.
  virtual void attribute(std::string_view name, std::string_view value, bool quoted);
  /// The end of the element opened last at `depth`; `end` is just past its last '>'. False ends
  /// the scan, which then gives kStopped.
  virtual bool close(int depth, std::size_t end);

 protected:
  ~XmlSink() = default;
};

/// Whether TinyXML may be given `text`, as UTF-8, and how large a tree it would make.
///
/// TinyXML recurses once per level, takes quadratic time over an element's attributes, reads past
/// the end of a text that stops inside a character, and spends hundreds of bytes on a node. This
/// scan follows its parser step by step, so that its verdict is TinyXML's, no markup can hide from
/// the limits, and the nodes are counted before any of them is made. Like TinyXML, it takes the
/// text to end at its first NUL.
XmlScan scanXml(std::string_view text, const XmlScanLimits& limits = {}, XmlSink* sink = nullptr);

/// What TinyXML makes of an attribute value that a scan has passed, given what stands between its
/// quotes, or the value itself when it has none: a quoted one is decoded, an unquoted one taken as
/// it is. It is made at `out`, which has room for value.size() bytes, since a decoded value is
/// never longer: every reference takes more bytes than the character that it makes. Gives the bytes
/// made. Once `stop` is set, it ends within a fraction of a millisecond, with as much as it has
/// made.
std::size_t attributeValue(std::string_view value, bool quoted, char* out,
                           const std::atomic<bool>* stop = nullptr);

}  // namespace korvu
