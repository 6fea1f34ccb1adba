#include "core/protocol/XmlReader.h"

#include <tinyxml.h>

#include "core/protocol/XmlTree.h"
#include "core/protocol/ZTBaseMgr.h"

namespace korvu {

std::string_view XmlReader::name() const {
  return element_ ? element_->name() : std::string_view();
}

// Names are compared by length first: a record of many fields, each looked up among many
// attributes, then costs little more than their scan.
const char* XmlReader::attribute(const char* name) const {
  const PooledAttribute* const found = element_ ? element_->attribute(name) : nullptr;
  return found ? found->value().data() : nullptr;
}

std::string_view XmlReader::word(const char* name) const {
  const char* text = attribute(name);
  return text ? std::string_view(text) : std::string_view();
}

bool XmlReader::read(const char* name, std::span<char> field) const {
  const char* text = attribute(name);
  if (text) storeValidText(field, text);
  return text != nullptr;
}

bool XmlReader::read(const char* name, std::string& field) const {
  const char* text = attribute(name);
  if (text) assignValidUtf8(field, text, stop_);
  return text != nullptr;
}

bool XmlReader::read(const char* name, std::pmr::string& field) const {
  const char* text = attribute(name);
  if (text) assignValidUtf8(field, text, stop_);
  return text != nullptr;
}

bool XmlReader::readInt64(const char* name, std::int64_t& field) const {
  const char* text = attribute(name);
  if (text) field = parseInt64(text, stop_);
  return text != nullptr;
}

bool XmlReader::readFlag(const char* name, std::uint8_t& field) const {
  const char* text = attribute(name);
  if (text) field = parseInt(text, stop_) != 0;
  return text != nullptr;
}

bool XmlReader::readStatus(const char* name, std::int32_t& field) const {
  const char* text = attribute(name);
  if (text) field = ZTBaseMgr::parseStatus(text, stop_);
  return text != nullptr;
}

// A named child may stand behind a million others, so the search is a walk that sees the stop.
XmlReader XmlReader::child(const char* name) const {
  if (!element_) return XmlReader();
  const XmlReader first(pooled(element_->FirstChildElement()), stop_);
  if (!name) return first;
  for (const XmlReader element : first.andFollowing()) {
    if (element.name() == name) return element;
  }
  return XmlReader();
}

XmlElements XmlReader::children(const char* name) const { return {child(name), name}; }

XmlElements XmlReader::andFollowing() const { return {*this, nullptr}; }

// As many elements of other names as the node limit allows may stand between two of a name, so the
// walk looks at the stop at each sibling that it passes.
XmlElements::Iterator& XmlElements::Iterator::operator++() {
  for (const TiXmlNode* node = element->NextSibling();; node = node->NextSibling()) {
    if (!node || (stop && stop->load(std::memory_order_relaxed))) {
      element = nullptr;
      break;
    }
    const PooledElement* const next = pooled(node->ToElement());
    if (next && (!name || next->name() == name)) {
      element = next;
      break;
    }
  }
  return *this;
}

std::size_t XmlElements::size() const {
  std::size_t count = 0;
  for (Iterator next = begin(); next != end(); ++next) ++count;
  return count;
}

std::vector<std::int32_t> XmlElements::numbers(const char* attribute,
                                               std::vector<std::int32_t> values) const {
  for (const XmlReader element : *this) element.read(attribute, values.emplace_back());
  return values;
}

}  // namespace korvu
