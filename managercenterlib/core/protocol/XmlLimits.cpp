#include "core/protocol/XmlLimits.h"

#include <algorithm>

#include "core/protocol/Grammar.h"

namespace korvu {
namespace {

// Each step consumes one construct and returns false to refuse the whole text.
class Scanner {
 public:
  Scanner(std::string_view text, const RootChildVisit* visit) : text_(text), visit_(visit) {}

  bool scanDocument() {
    accept(grammar::kXmlDeclaration);
    while (skipCharactersUpTo('<')) {
      if (atEnd()) return depth_ == 0;
      if (!scanMarkup()) return false;
    }
    return false;
  }

 private:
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
    if (accept("<!--")) return skipPast("-->");
    if (accept("<![CDATA[")) return skipPast("]]>");
    return !atDeclaration() && skipPast(">");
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
    if (depth_ == kRootChildDepth) childStart_ = next_;
    for (int attributes = 0; !atEnd();) {
      const char c = text_[next_++];
      if (c == '/') return accept(">") && closeElement();
      if (c == '>') return true;
      if (c == '=' && ++attributes > kMaxXmlAttributes) return false;
      if ((c == '"' || c == '\'') && !(skipCharactersUpTo(c) && accept({&c, 1}))) return false;
    }
    return false;
  }

  bool closeElement() {
    if (visit_ && depth_ == kRootChildDepth &&
        !(*visit_)(text_.substr(childStart_, next_ - childStart_))) {
      return false;
    }
    if (--depth_ == 0) visit_ = nullptr;
    return true;
  }

  static constexpr int kRootChildDepth = 2;

  const std::string_view text_;
  const RootChildVisit* visit_;
  std::size_t childStart_ = 0;
  std::size_t next_ = 0;
  int depth_ = 0;
};

}  // namespace

bool isSafeToParse(std::string_view text, const RootChildVisit* visit) {
  return text.find('\0') == std::string_view::npos && Scanner(text, visit).scanDocument();
}

}  // namespace korvu
