#include "core/protocol/XmlLimits.h"

#include <algorithm>

#include "core/protocol/Grammar.h"

namespace korvu {
namespace {

// Each step consumes one construct and returns false to refuse the whole text.
class Scanner {
 public:
  Scanner(std::string_view text, const XmlScanLimits& limits, const RootChildVisit* visit)
      : text_(text), limits_(limits), visit_(visit) {}

  XmlScan scanDocument() {
    if (accept(grammar::kXmlDeclaration) && !addNode()) return {verdict_};
    for (std::size_t steps = 0;; ++steps) {
      if (steps % kStepsBetweenStopChecks == 0 && isStopped()) return {XmlScan::Verdict::kStopped};
      const std::size_t textStart = next_;
      if (!skipCharactersUpTo('<')) break;
      if (isMoreThanWhiteSpace(textStart) && !addNode()) return {verdict_};
      if (atEnd()) {
        if (depth_ != 0) break;
        return {XmlScan::Verdict::kSafe, nodes_};
      }
      if (!scanMarkup()) return {verdict_};
    }
    return {XmlScan::Verdict::kMalformed};
  }

 private:
  bool isStopped() const { return limits_.stop && limits_.stop->load(std::memory_order_relaxed); }

  // TinyXML keeps no text of white space alone.
  bool isMoreThanWhiteSpace(std::size_t start) const {
    return text_.substr(start, next_ - start).find_first_not_of(" \t\r\n") !=
           std::string_view::npos;
  }

  // Each node is counted in the whole text, and in the child of the first element that holds it or
  // else in the rest.
  bool addNode() {
    const bool inChild = depth_ >= kRootChildDepth && !rootClosed_;
    std::size_t& part = inChild ? childNodes_ : restNodes_;
    if (++nodes_ > limits_.wholeNodes || ++part > limits_.partNodes) {
      verdict_ = XmlScan::Verdict::kTooLarge;
      return false;
    }
    return true;
  }

  bool atEnd() const { return next_ == text_.size(); }

  bool accept(std::string_view token) {
    if (!text_.substr(next_).starts_with(token)) return false;
    next_ += token.size();
    return true;
  }

  bool skipPast(std::string_view token) {
    next_ = std::min(text_.find(token, next_), text_.size());
    return accept(token);
  }

  // TinyXML takes a character's length from its first byte, whatever the following bytes are.
  static std::size_t characterLength(unsigned char first) {
    if (first < 0xc2 || first > 0xf4) return 1;
    return first < 0xe0 ? 2 : first < 0xf0 ? 3 : 4;
  }

  // Text or an attribute value, up to `delimiter` or the end.
  bool skipCharactersUpTo(char delimiter) {
    while (next_ < text_.size() && text_[next_] != delimiter) {
      if (text_[next_] == '&' && accept("&#")) {
        // TinyXML would jump to the next semicolon, over any markup on the way.
        const char* digits = accept("x") ? "0123456789abcdefABCDEF" : "0123456789";
        next_ = std::min(text_.find_first_not_of(digits, next_), text_.size());
        if (!accept(";")) return false;
      } else {
        next_ += characterLength(static_cast<unsigned char>(text_[next_]));
      }
    }
    return next_ <= text_.size();
  }

  bool scanMarkup() {
    if (atElement()) return scanStartTag();
    if (accept("</")) return depth_ > 0 && skipPast(">") && closeElement();
    if (accept("<!--")) return skipPast("-->") && addNode();
    if (accept("<![CDATA[")) return skipPast("]]>") && addNode();
    return !atDeclaration() && skipPast(">") && addNode();
  }

  bool atElement() const {
    if (next_ + 1 == text_.size()) return false;
    const auto first = static_cast<unsigned char>(text_[next_ + 1]);
    return (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z') || first == '_' ||
           first >= 0x7f;
  }

  // A further declaration has token rules of its own, and no place in a body.
  bool atDeclaration() const {
    constexpr std::string_view kStart = "<?xml";
    const std::string_view ahead = text_.substr(next_, kStart.size());
    return std::equal(ahead.begin(), ahead.end(), kStart.begin(), kStart.end(),
                      [](char found, char lower) { return (found | 0x20) == lower; });
  }

  bool scanStartTag() {
    if (++depth_ > kMaxXmlDepth) return false;
    if (depth_ == kRootChildDepth) childStart_ = next_, childNodes_ = 0;
    if (!addNode()) return false;
    for (int attributes = 0; !atEnd();) {
      const char c = text_[next_++];
      if (c == '/') return accept(">") && closeElement();
      if (c == '>') return true;
      if (c == '=' && (++attributes > kMaxXmlAttributes || !addNode())) return false;
      if ((c == '"' || c == '\'') && !(skipCharactersUpTo(c) && accept({&c, 1}))) return false;
    }
    return false;
  }

  bool closeElement() {
    if (visit_ && depth_ == kRootChildDepth &&
        !(*visit_)(text_.substr(childStart_, next_ - childStart_))) {
      return false;
    }
    if (--depth_ == 0) visit_ = nullptr, rootClosed_ = true;
    return true;
  }

  static constexpr int kRootChildDepth = 2;
  // A stop is seen within a millisecond or so of scanning.
  static constexpr std::size_t kStepsBetweenStopChecks = 4096;

  const std::string_view text_;
  const XmlScanLimits& limits_;
  const RootChildVisit* visit_;
  std::size_t childStart_ = 0;
  std::size_t next_ = 0;
  int depth_ = 0;
  bool rootClosed_ = false;
  std::size_t nodes_ = 1;  // The document.
  std::size_t childNodes_ = 0;
  std::size_t restNodes_ = 1;
  XmlScan::Verdict verdict_ = XmlScan::Verdict::kMalformed;
};

}  // namespace

XmlScan scanXml(std::string_view text, const XmlScanLimits& limits, const RootChildVisit* visit) {
  if (text.find('\0') != std::string_view::npos) return {};
  return Scanner(text, limits, visit).scanDocument();
}

}  // namespace korvu
