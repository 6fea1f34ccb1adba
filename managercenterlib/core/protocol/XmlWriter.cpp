#include "core/protocol/XmlWriter.h"

#include <tinyxml.h>

#include "core/protocol/Grammar.h"

namespace korvu {

struct XmlWriter::Body {
  explicit Body(const char* rootName) : root(rootName) {}

  TiXmlElement root;
  bool refused = false;
};

XmlWriter::XmlWriter(const char* rootName)
    : body_(std::make_shared<Body>(rootName)), element_(&body_->root) {}

XmlWriter& XmlWriter::writeText(const char* name, std::string_view text) {
  element_->SetAttribute(name, std::string(text).c_str());
  return *this;
}

XmlWriter XmlWriter::addChild(const char* name) {
  XmlWriter child = *this;
  child.element_ = std::make_unique<TiXmlElement>(name).release();
  element_->LinkEndChild(child.element_);  // The parent owns it from here.
  return child;
}

void XmlWriter::addIds(const char* childName, const char* attribute,
                       std::span<const std::int32_t> ids) {
  for (const std::int32_t id : ids) addChild(childName).write(attribute, id);
}

void XmlWriter::refuse() { body_->refused = true; }

std::string XmlWriter::print() const {
  if (body_->refused) return {};
  TiXmlPrinter printer;
  printer.SetStreamPrinting();
  body_->root.Accept(&printer);
  return std::string(grammar::kXmlDeclaration) + printer.Str();
}

}  // namespace korvu
