// The input is what follows a body's declaration. The limits rest on the scan cutting the text as
// TinyXML does, so both ways of reading a list must see the same children, and on its count of
// nodes, which must not fall short of the tree's.

#include <algorithm>
#include <string>

#include "Require.h"
#include "core/protocol/MessageBody.h"
#include "support/TreeNodes.h"
#include "support/Xml.h"

using namespace korvu;

namespace {

std::string shapeOf(const XmlReader& element) {
  std::string shape(element.name());
  for (const XmlReader child : element.children()) shape += "(" + shapeOf(child) + ")";
  return shape;
}

std::string childrenOf(const MessageBody& body) {
  std::string shapes;
  const bool parsed = body.forEachChild("a", [&](const XmlReader& child, std::size_t total) {
    shapes += std::to_string(total) + shapeOf(child);
    return true;
  });
  return parsed ? shapes : "none";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = test::xml({reinterpret_cast<const char*>(data), size});
  const MessageBody whole(text);
  whole.find();  // Parses it.
  fuzz::require(childrenOf(MessageBody(text)) == childrenOf(whole));

  const XmlScan scan = scanXml(text, {.wholeNodes = SIZE_MAX});
  if (!scan.isSafe()) return 0;
  // A tree that ends in an error has been made up to there all the same.
  TiXmlDocument tree;
  tree.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  fuzz::require(test::nodesOf(tree) <= scan.nodes);
  if (tree.Error()) return 0;

  // Read child by child, no child of the first element, nor the rest, may pass the limit either.
  std::size_t largest = 0;
  std::size_t inChildren = 0;
  if (const TiXmlElement* first = tree.FirstChildElement()) {
    for (auto* child = first->FirstChildElement(); child; child = child->NextSiblingElement()) {
      largest = std::max(largest, test::nodesOf(*child));
      inChildren += test::nodesOf(*child);
    }
  }
  largest = std::max(largest, test::nodesOf(tree) - inChildren);
  fuzz::require(!scanXml(text, {.wholeNodes = SIZE_MAX, .partNodes = largest - 1}).isSafe());
  return 0;
}
