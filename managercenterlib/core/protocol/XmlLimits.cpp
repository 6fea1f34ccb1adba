#include "core/protocol/XmlLimits.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "core/support/Text.h"

namespace korvu {
namespace {

// TinyXML's rules for bytes, as they stand in the C locale.
bool isWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

enum ByteClass : std::uint8_t { kStartsName = 1, kContinuesName = 2, kPlain = 4 };

// Any byte from 127 up counts as a letter. A plain byte is one that a quoted value or a text takes
// as it is, one at a time.
constexpr std::array<std::uint8_t, 256> kByteClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool starts = letter || c == '_';
    const bool continues = starts || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
    const bool plain = c < 0xc2 && c != '&' && c != '<' && c != '"' && c != '\'' && c != '\0';
    classes[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(
        (starts ? kStartsName : 0) | (continues ? kContinuesName : 0) | (plain ? kPlain : 0));
  }
  return classes;
}();

bool hasClass(char c, ByteClass wanted) {
  return (kByteClasses[static_cast<unsigned char>(c)] & wanted) != 0;
}
bool startsName(char c) { return hasClass(c, kStartsName); }

// TinyXML takes a character's length from its first byte, whatever the following bytes are.
std::size_t characterLength(unsigned char first) {
  if (first < 0xc2 || first > 0xf4) return 1;
  return first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
}

struct Entity {
  std::string_view text;
  char value;
};
constexpr Entity kEntities[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

constexpr std::size_t kFailed = std::string_view::npos;

// An attribute name of the element that `element` numbers, in a table of open addressing. The
// number tells one element's names from another's without the table being cleared.
struct Seen {
  std::size_t element = 0;
  std::string_view name;
};

// One step of the scan for each step of TinyXML's parser, over the same positions. A step that
// TinyXML would end with an error gives kFailed and leaves the verdict kMalformed; one that meets a
// limit, or the stop, sets its own verdict.
class Scanner {
 public:
  Scanner(std::string_view text, const XmlScanLimits& limits, XmlSink* sink)
      : text_(text.substr(0, text.find('\0'))), limits_(limits), sink_(sink) {}

  XmlScan scanDocument() {
    std::size_t next = skipWhiteSpace(0);
    bool anyNode = false;
    // Outside the elements, TinyXML ends without an error at what it cannot read, so long as it
    // has read a node.
    while (next < text_.size() && text_[next] == '<') {
      if (isStopped(next)) return {XmlScan::Verdict::kStopped};
      anyNode = true;
      const Markup markup = identify(next);
      if (markup == Markup::kElement) {
        next = element(next);
        if (next == kFailed) return {verdict_};
      } else {
        if (!addNode()) return {verdict_};
        next = otherNode(markup, next);
        if (next == kFailed) {
          if (verdict_ != XmlScan::Verdict::kMalformed) return {verdict_};
          break;
        }
      }
      next = skipWhiteSpace(next);
    }
    if (verdict_ == XmlScan::Verdict::kStopped) return {verdict_};
    if (!anyNode) return {XmlScan::Verdict::kMalformed};
    return {XmlScan::Verdict::kSafe, nodes_};
  }

 private:
  enum class Markup { kElement, kComment, kCData, kUnknown, kDeclaration };

  struct Attribute {
    std::string_view name;
    std::string_view value;
    bool quoted = false;
  };

  char at(std::size_t index) const { return index < text_.size() ? text_[index] : '\0'; }

  bool startsWith(std::size_t at, std::string_view token) const {
    return text_.substr(at, token.size()) == token;
  }

  bool startsWithIgnoringCase(std::size_t at, std::string_view lower) const {
    const std::string_view ahead = text_.substr(at, lower.size());
    return std::equal(ahead.begin(), ahead.end(), lower.begin(), lower.end(), [](char c, char l) {
      return (c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c) == l;
    });
  }

  // A stop is seen within a fraction of a millisecond of scanning: every loop over the text asks at
  // each step, whatever the step makes.
  bool isStopped(std::size_t at) {
    if (at < nextStopCheck_) return false;
    nextStopCheck_ = at + kXmlBytesBetweenStopChecks;
    if (!limits_.stop || !limits_.stop->load(std::memory_order_relaxed)) return false;
    verdict_ = XmlScan::Verdict::kStopped;
    return true;
  }

  // White space and the byte-order marks that TinyXML skips with it. The end stands for both its
  // null pointer and its terminator: every caller treats them alike, and it is where a stop ends.
  std::size_t skipWhiteSpace(std::size_t next) {
    while (next < text_.size()) {
      if (text_[next] == '\xef' &&
          ((at(next + 1) == '\xbb' && at(next + 2) == '\xbf') ||
           (at(next + 1) == '\xbf' && (at(next + 2) == '\xbe' || at(next + 2) == '\xbf')))) {
        next += 3;
      } else if (isWhiteSpace(text_[next])) {
        ++next;
      } else {
        break;
      }
      if (isStopped(next)) return text_.size();
    }
    return next;
  }

  // Where the name that starts at `start` ends; `start` itself when none does, and the end of the
  // text on a stop.
  std::size_t nameEnd(std::size_t start) {
    if (start >= text_.size() || !startsName(text_[start])) return start;
    std::size_t next = start + 1;
    while (next < text_.size() && hasClass(text_[next], kContinuesName)) {
      if (isStopped(++next)) return text_.size();
    }
    return next;
  }

  // The first `token` from `from` on, or kFailed; kFailed too on a stop, which is seen between
  // stretches of the search.
  std::size_t find(std::string_view token, std::size_t from) {
    const std::optional<std::size_t> found = findUnlessStopped(text_, token, from, limits_.stop);
    if (found) return *found;
    verdict_ = XmlScan::Verdict::kStopped;
    return kFailed;
  }

  // No other markup has a name's first byte behind its '<'.
  Markup identify(std::size_t next) const {
    if (startsName(at(next + 1))) return Markup::kElement;
    if (startsWithIgnoringCase(next, "<?xml")) return Markup::kDeclaration;
    if (startsWith(next, "<!--")) return Markup::kComment;
    if (startsWith(next, "<![CDATA[")) return Markup::kCData;
    return Markup::kUnknown;
  }

  // Each node is counted in the whole text, and in the child of the first element that holds it or
  // else in the rest.
  bool addNode() {
    std::size_t& part = inFirst_ && depth_ >= kChildDepth ? childNodes_ : restNodes_;
    if (++nodes_ > limits_.wholeNodes || ++part > limits_.partNodes) {
      verdict_ = XmlScan::Verdict::kTooLarge;
      return false;
    }
    return true;
  }

  // A character of a text or of a quoted value. TinyXML would jump over the bytes that a lead
  // byte claims, and from a character reference to the next semicolon, over any markup on the way.
  std::size_t character(std::size_t next) {
    const auto first = static_cast<unsigned char>(text_[next]);
    if (const std::size_t length = characterLength(first); length > 1) {
      if (next + length <= text_.size()) return next + length;
      verdict_ = XmlScan::Verdict::kUnfinished;
      return kFailed;
    }
    if (first != '&') return next + 1;
    if (at(next + 1) == '#' && at(next + 2) != '\0') {
      const bool hex = at(next + 2) == 'x';
      if (hex && at(next + 3) == '\0') return kFailed;
      const std::size_t start = next + (hex ? 3 : 2);
      const std::size_t semicolon = find(";", start);
      if (semicolon == kFailed) return kFailed;
      // Only what follows the last marker before the semicolon must be digits.
      const char marker = hex ? 'x' : '#';
      bool digits = true;
      for (std::size_t digit = start; digit < semicolon; ++digit) {
        if (isStopped(digit)) return kFailed;
        const char c = text_[digit];
        digits = c == marker || (digits && (hex ? isHexDigit(c) : isDigit(c)));
      }
      return digits ? semicolon + 1 : kFailed;
    }
    for (const auto& [entity, value] : kEntities) {
      if (startsWith(next, entity)) return next + entity.size();
    }
    return next + 1;
  }

  // TinyXML's attribute, in an element or in a declaration: where it ends, or kFailed.
  std::size_t attribute(std::size_t next, Attribute& read) {
    const std::size_t nameStart = next;
    next = nameEnd(next);
    if (next == nameStart || next >= text_.size()) return kFailed;
    read.name = text_.substr(nameStart, next - nameStart);
    next = skipWhiteSpace(next);
    if (at(next) != '=') return kFailed;
    next = skipWhiteSpace(next + 1);
    if (next >= text_.size()) return kFailed;
    const char quote = text_[next];
    read.quoted = quote == '"' || quote == '\'';
    if (read.quoted) {
      const std::size_t valueStart = ++next;
      while (next < text_.size() && text_[next] != quote) {
        next = hasClass(text_[next], kPlain) ? next + 1 : character(next);
        if (next == kFailed || isStopped(next)) return kFailed;
      }
      read.value = text_.substr(valueStart, next - valueStart);
      // TinyXML takes a value that the text ends right behind for an unfinished one.
      return next + 1 < text_.size() ? next + 1 : kFailed;
    }
    const std::size_t valueStart = next;
    for (char c; next < text_.size() && !isWhiteSpace(c = text_[next]) && c != '/' && c != '>';
         ++next) {
      if (c == '"' || c == '\'' || isStopped(next)) return kFailed;
    }
    read.value = text_.substr(valueStart, next - valueStart);
    return next;
  }

  bool isRepeated(std::string_view name) {
    // Of the length and a bounded start, so that a long name costs no more than its scan.
    std::uint32_t hash = 2166136261u ^ static_cast<std::uint32_t>(name.size());
    for (const char c : name.substr(0, kHashedNameBytes))
      hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    // Made for the first attribute, since most texts that are scanned have none, and no larger
    // than the text has room for: each attribute takes two bytes at least.
    if (seenNames_.empty()) {
      const auto most =
          std::min(static_cast<std::size_t>(std::clamp(limits_.attributes, 1, kMostAttributesSeen)),
                   text_.size() / 2 + 1);
      seenNames_.resize(std::bit_ceil(2 * most));
    }
    const std::size_t mask = seenNames_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      Seen& seen = seenNames_[slot];
      if (seen.element != elements_) {
        seen = {elements_, name};
        return false;
      }
      if (seen.name == name) return true;
    }
  }

  // An element, with all that it holds, from its '<' on: where it ends, or kFailed. The content
  // of the innermost open element is read as TinyXML's ReadValue reads it, with the names of the
  // open elements on a stack of their own rather than TinyXML's stack of calls.
  std::size_t element(std::size_t next) {
    const int outer = depth_;
    next = startTag(next);
    while (next != kFailed && depth_ > outer) {
      next = skipWhiteSpace(next);
      if (next >= text_.size() || isStopped(next)) return kFailed;
      if (text_[next] != '<') {
        next = textNode(next);
      } else if (startsWith(next, "</")) {
        next = endTag(next);
      } else if (const Markup markup = identify(next); markup == Markup::kElement) {
        next = startTag(next);
      } else {
        next = addNode() ? otherNode(markup, next) : kFailed;
        // Within an element, each of them must end before the text does.
        if (next >= text_.size()) return kFailed;
      }
    }
    return next;
  }

  std::size_t startTag(std::size_t next) {
    if (depth_ == kMaxXmlDepth) {
      verdict_ = XmlScan::Verdict::kTooDeep;
      return kFailed;
    }
    const std::size_t start = next;
    const std::size_t nameStart = skipWhiteSpace(next + 1);
    next = nameEnd(nameStart);
    if (next == nameStart || next >= text_.size()) return kFailed;
    if (++depth_ == 1 && !firstSeen_) firstSeen_ = inFirst_ = true;
    if (inFirst_ && depth_ == kChildDepth) childNodes_ = 0;
    names_[static_cast<std::size_t>(depth_)] = text_.substr(nameStart, next - nameStart);
    if (!addNode()) return kFailed;
    if (sink_) sink_->open(names_[static_cast<std::size_t>(depth_)], depth_, start);
    ++elements_;
    for (int attributes = 0;;) {
      next = skipWhiteSpace(next);
      if (next >= text_.size()) return kFailed;
      if (text_[next] == '/') return at(next + 1) == '>' ? close(next + 2) : kFailed;
      if (text_[next] == '>') return next + 1;
      Attribute read;
      next = attribute(next, read);
      if (next == kFailed || next >= text_.size()) return kFailed;
      if (++attributes > limits_.attributes || attributes > kMostAttributesSeen) {
        verdict_ = XmlScan::Verdict::kTooWide;
        return kFailed;
      }
      if (!addNode() || isRepeated(read.name)) return kFailed;
      if (sink_) sink_->attribute(read.name, read.value, read.quoted);
    }
  }

  std::size_t endTag(std::size_t next) {
    const std::string_view name = names_[static_cast<std::size_t>(depth_)];
    if (text_.substr(next + 2, name.size()) != name) return kFailed;
    next = skipWhiteSpace(next + 2 + name.size());
    return at(next) == '>' ? close(next + 1) : kFailed;
  }

  std::size_t close(std::size_t end) {
    if (sink_ && !sink_->close(depth_, end)) {
      verdict_ = XmlScan::Verdict::kStopped;
      return kFailed;
    }
    if (--depth_ == 0) inFirst_ = false;
    return end;
  }

  // Text up to the next '<', which is where it ends. TinyXML keeps no text of white space alone.
  std::size_t textNode(std::size_t next) {
    bool blank = true;
    while (next < text_.size() && text_[next] != '<') {
      if (isWhiteSpace(text_[next])) {
        ++next;
      } else {
        blank = false;
        next = hasClass(text_[next], kPlain) ? next + 1 : character(next);
      }
      if (next == kFailed || isStopped(next)) return kFailed;
    }
    if (next + 1 >= text_.size() || (!blank && !addNode())) return kFailed;
    return next;
  }

  // What is not an element: where it ends, the end of the text where TinyXML runs into it, or
  // kFailed where TinyXML gives up.
  std::size_t otherNode(Markup markup, std::size_t next) {
    switch (markup) {
      case Markup::kComment:
        next = find("-->", next + 4);
        return next == kFailed ? stoppedOr(text_.size()) : next + 3;
      case Markup::kCData:
        next = find("]]>", next + 9);
        return next == kFailed || next + 3 >= text_.size() ? kFailed : next + 3;
      case Markup::kDeclaration:
        return declaration(next + 5);
      default:
        next = find(">", next + 1);
        return next == kFailed ? stoppedOr(text_.size()) : next + 1;
    }
  }

  // kFailed once the scan has been stopped, else `end`.
  std::size_t stoppedOr(std::size_t end) const {
    return verdict_ == XmlScan::Verdict::kStopped ? kFailed : end;
  }

  std::size_t declaration(std::size_t next) {
    while (next < text_.size()) {
      if (text_[next] == '>') return next + 1;
      next = skipWhiteSpace(next);
      if (next >= text_.size()) break;
      if (startsWithIgnoringCase(next, "version") || startsWithIgnoringCase(next, "encoding") ||
          startsWithIgnoringCase(next, "standalone")) {
        Attribute ignored;
        next = attribute(next, ignored);
        if (next == kFailed) return kFailed;
      } else {
        while (next < text_.size() && text_[next] != '>' && !isWhiteSpace(text_[next])) {
          if (isStopped(++next)) return kFailed;
        }
      }
    }
    return kFailed;
  }

  static constexpr int kChildDepth = 2;
  static constexpr std::size_t kHashedNameBytes = 64;
  // Beyond any limit that a caller would set: the table of names stays small.
  static constexpr int kMostAttributesSeen = 1 << 15;

  const std::string_view text_;
  const XmlScanLimits& limits_;
  XmlSink* const sink_;
  std::array<std::string_view, kMaxXmlDepth + 1> names_{};
  std::vector<Seen> seenNames_;
  std::size_t elements_ = 0;
  std::size_t nextStopCheck_ = 0;
  int depth_ = 0;
  bool firstSeen_ = false;
  bool inFirst_ = false;
  std::size_t nodes_ = 1;  // The document.
  std::size_t childNodes_ = 0;
  std::size_t restNodes_ = 1;
  XmlScan::Verdict verdict_ = XmlScan::Verdict::kMalformed;
};

// Writes at `out`, and gives the bytes written.
std::size_t writeCharacter(unsigned long code, char* out) {
  // TinyXML writes nothing for what lies beyond four bytes.
  if (code >= 0x200000) return 0;
  if (code < 0x80) {
    *out = static_cast<char>(code);
    return 1;
  }
  const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
  constexpr unsigned char kFirstMarks[] = {0, 0, 0xc0, 0xe0, 0xf0};
  for (int i = length - 1; i > 0; --i, code >>= 6) {
    out[i] = static_cast<char>((code & 0x3f) | 0x80);
  }
  out[0] = static_cast<char>(code | kFirstMarks[length]);
  return static_cast<std::size_t>(length);
}

// The value has been through a scan, so each reference in it ends in a semicolon inside it.
std::size_t decodeAttribute(std::string_view quoted, char* out, const std::atomic<bool>* stop) {
  std::size_t made = 0;
  const auto at = [&](std::size_t index) { return index < quoted.size() ? quoted[index] : '\0'; };
  for (std::size_t next = 0, nextCheck = kXmlBytesBetweenStopChecks; next < quoted.size();) {
    if (next >= nextCheck) {
      nextCheck = next + kXmlBytesBetweenStopChecks;
      if (stop && stop->load(std::memory_order_relaxed)) break;
    }
    const auto first = static_cast<unsigned char>(quoted[next]);
    if (const std::size_t length = characterLength(first); length > 1) {
      made += quoted.substr(next, length).copy(out + made, length);
      next += length;
      continue;
    }
    if (first != '&') {
      out[made++] = quoted[next++];
      continue;
    }
    if (at(next + 1) == '#' && at(next + 2) != '\0') {
      const bool hex = at(next + 2) == 'x';
      const std::size_t semicolon = quoted.find(';', next + (hex ? 3 : 2));
      if (semicolon == std::string_view::npos) break;
      // TinyXML's own arithmetic, whose multiplier wraps at 32 bits.
      unsigned long code = 0;
      unsigned multiplier = 1;
      for (std::size_t digit = semicolon - 1; quoted[digit] != (hex ? 'x' : '#'); --digit) {
        if ((semicolon - digit) % kXmlBytesBetweenStopChecks == 0 && stop &&
            stop->load(std::memory_order_relaxed))
          return made;
        const char c = quoted[digit];
        const unsigned worth = isDigit(c) ? static_cast<unsigned>(c - '0')
                                          : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        code += multiplier * worth;
        multiplier *= hex ? 16 : 10;
      }
      made += writeCharacter(code, out + made);
      next = semicolon + 1;
      continue;
    }
    // An unknown reference loses its '&'.
    ++next;
    for (const auto& [entity, character] : kEntities) {
      if (quoted.substr(next - 1).starts_with(entity)) {
        out[made++] = character;
        next += entity.size() - 1;
        break;
      }
    }
  }
  return made;
}

}  // namespace

void XmlSink::open(std::string_view, int, std::size_t) {}
void XmlSink::attribute(std::string_view, std::string_view, bool) {}
bool XmlSink::close(int, std::size_t) { return true; }

std::string_view XmlScan::reason() const {
  switch (verdict) {
    case Verdict::kSafe:
    case Verdict::kStopped:
      return {};
    case Verdict::kMalformed:
      return "is not XML that TinyXML reads";
    case Verdict::kUnfinished:
      return "ends inside a character";
    case Verdict::kTooLarge:
      return "would make too many XML nodes";
    case Verdict::kTooDeep:
      return "nests elements more than 256 deep";
    case Verdict::kTooWide:
      return "has an element of more than 64 attributes";
  }
  return {};
}

XmlScan scanXml(std::string_view text, const XmlScanLimits& limits, XmlSink* sink) {
  return Scanner(text, limits, sink).scanDocument();
}

std::size_t attributeValue(std::string_view value, bool quoted, char* out,
                           const std::atomic<bool>* stop) {
  if (quoted) return decodeAttribute(value, out, stop);
  for (std::size_t done = 0; done < value.size(); done += kXmlBytesBetweenStopChecks) {
    if (stop && stop->load(std::memory_order_relaxed)) return done;
    value.substr(done, kXmlBytesBetweenStopChecks).copy(out + done, kXmlBytesBetweenStopChecks);
  }
  return value.size();
}

}  // namespace korvu
