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

}  // namespace

MessageBody::MessageBody(std::string_view text) : text_(text) {}

MessageBody::~MessageBody() = default;

MessageKind MessageBody::kind() const {
  if (!kind_) kind_ = ZTMsgCheck::checkMessageKind(*this);
  return *kind_;
}

XmlReader MessageBody::find(const char* name) const {
  if (!document_) document_ = parse(text_);
  return XmlReader(name ? document_->FirstChildElement(name) : document_->FirstChildElement());
}

}  // namespace korvu
