#include "core/protocol/MessageBody.h"

#include <tinyxml.h>

#include "core/protocol/XmlLimits.h"

namespace korvu {
namespace {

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

std::string blankOut(std::string_view text, const std::vector<std::string_view>& parts) {
  std::string rest;
  const char* next = text.data();
  for (const std::string_view part : parts) {
    rest.append(next, part.data()).push_back(' ');
    next = part.data() + part.size();
  }
  return rest.append(next, text.data() + text.size());
}

}  // namespace

MessageBody::MessageBody(std::string_view text) : text_(text) {}

MessageBody::~MessageBody() = default;

MessageKind MessageBody::kind() const {
  if (!kind_) kind_ = ZTMsgCheck::checkMessageKind(*this);
  return *kind_;
}

XmlReader MessageBody::find(const char* name) const {
  if (!document_) document_ = parse(std::string(text_));
  return XmlReader(name ? document_->FirstChildElement(name) : document_->FirstChildElement());
}

bool MessageBody::forEachChild(const char* list, const Visit& visit) const {
  if (std::vector<std::string_view> children;
      !document_ && isSafeToParse(text_, &children) &&
      XmlReader(parse(blankOut(text_, children))->FirstChildElement()).name() == list) {
    std::string terminated;
    for (const std::string_view child : children) {
      terminated = child;
      TiXmlElement element("");
      if (!element.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8)) return false;
      visit(XmlReader(&element), children.size());
    }
    return true;
  }
  const XmlReader element = find(list);
  const std::size_t total = element.children().size();
  for (const XmlReader child : element.children()) visit(child, total);
  return static_cast<bool>(element);
}

}  // namespace korvu
