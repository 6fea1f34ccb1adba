#include "core/protocol/MessageBody.h"

#include <tinyxml.h>

#include <vector>

#include "core/protocol/XmlLimits.h"

namespace korvu {
namespace {

// Up to this length a body is parsed whole for its kind; its tree is small and quickly made.
constexpr std::size_t kMaxWholeParse = std::size_t{1} << 20;
// The children of an ordinary list are remembered where the outline's scan finds them, which
// spares a second scan; those of a huge one are found again, rather than cost 16 bytes each.
constexpr std::size_t kMaxRememberedChildren = std::size_t{1} << 17;

std::unique_ptr<TiXmlDocument> parse(const std::string& text) {
  auto document = std::make_unique<TiXmlDocument>();
  if (isSafeToParse(text)) {
    document->SetTabSize(0);  // Switches off the tracking of rows and columns.
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Half a list must not pass for the whole.
    if (document->Error()) document->Clear();
  }
  return document;
}

}  // namespace

struct MessageBody::Outline {
  std::unique_ptr<TiXmlDocument> document;
  std::size_t children = 0;  ///< Of the first element.
  std::vector<std::string_view> childTexts;
  bool remembered = true;  ///< Whether childTexts holds every child.
};

MessageBody::MessageBody(std::string_view text, const std::atomic<bool>* stop)
    : text_(text), stop_(stop) {}

MessageBody::~MessageBody() = default;

MessageKind MessageBody::kind() const {
  if (!kind_) kind_ = ZTMsgCheck::kindOf({topLevel(), nullptr});
  return *kind_;
}

std::string_view MessageBody::firstName() const { return topLevel().name(); }

XmlReader MessageBody::topLevel() const {
  if (document_ || text_.size() <= kMaxWholeParse) return find();
  return XmlReader(outline().document->FirstChildElement());
}

XmlReader MessageBody::find(const char* name) const {
  if (!document_) document_ = parse(std::string(text_));
  return XmlReader(name ? document_->FirstChildElement(name) : document_->FirstChildElement());
}

// Each child of the first element is blanked out, which leaves what TinyXML would make of the rest.
const MessageBody::Outline& MessageBody::outline() const {
  if (outline_) return *outline_;
  outline_ = std::make_unique<Outline>();
  std::string rest;
  const char* next = text_.data();
  const RootChildVisit blankOut = [&](std::string_view child) {
    rest.append(next, child.data()).push_back(' ');
    next = child.data() + child.size();
    ++outline_->children;
    if (outline_->remembered && outline_->childTexts.size() < kMaxRememberedChildren) {
      outline_->childTexts.push_back(child);
    } else if (outline_->remembered) {
      outline_->remembered = false;
      outline_->childTexts = {};
    }
    return true;
  };
  if (isSafeToParse(text_, &blankOut)) {
    outline_->document = parse(rest.append(next, text_.data() + text_.size()));
  } else {
    outline_->document = std::make_unique<TiXmlDocument>();
    outline_->children = 0;
    outline_->childTexts = {};
  }
  return *outline_;
}

bool MessageBody::forEachChild(const char* list, const Visit& visit) const {
  if (!document_ && XmlReader(outline().document->FirstChildElement()).name() == list) {
    std::string terminated;
    bool visited = true;
    const RootChildVisit parseEach = [&](std::string_view child) {
      terminated = child;
      TiXmlElement element("");
      visited = !isStopped() && element.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8) &&
                visit(XmlReader(&element), outline_->children);
      return visited;
    };
    if (!outline_->remembered) {
      isSafeToParse(text_, &parseEach);
      return visited;
    }
    for (const std::string_view child : outline_->childTexts) {
      if (!parseEach(child)) return false;
    }
    return true;
  }
  const XmlReader element = find(list);
  const std::size_t total = element.children().size();
  for (const XmlReader child : element.children()) {
    if (isStopped() || !visit(child, total)) return false;
  }
  return static_cast<bool>(element);
}

}  // namespace korvu
