#pragma once

#include <tinyxml.h>

#include <cstddef>

namespace korvu::test {

/// Every node of a tree: the document, the elements with their attributes, the texts and the rest.
inline std::size_t nodesOf(const TiXmlNode& node) {
  std::size_t nodes = 1;
  if (const TiXmlElement* element = node.ToElement()) {
    for (auto* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
      ++nodes;
    }
  }
  for (auto* child = node.FirstChild(); child; child = child->NextSibling()) {
    nodes += nodesOf(*child);
  }
  return nodes;
}

}  // namespace korvu::test
