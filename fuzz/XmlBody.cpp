// The input is a body, both as it comes and behind a declaration. The scan's verdict must be
// TinyXML's, for the whole text and for each child of its first element alone; the tree made from
// the scan must hold TinyXML's elements and attributes; both ways of reading a list must see the
// same children; and the count of nodes must not fall short of TinyXML's tree.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "Require.h"
#include "core/protocol/MessageBody.h"
#include "core/protocol/XmlTree.h"
#include "support/TreeNodes.h"
#include "support/Xml.h"

using namespace korvu;

namespace {

// Beyond what an input of the fuzzer's length can hold.
constexpr XmlScanLimits kUnlimited{.wholeNodes = SIZE_MAX, .attributes = 1 << 15};

void describe(std::string_view name, std::string_view value, std::string& out) {
  out.append(" ").append(name).append("=").append(std::to_string(value.size())).append(":");
  out.append(value);
}

// The elements and attributes of a tree, which are what its readers see: TinyXML's own, or those of
// a tree that the library made. A value may hold a NUL.
void describe(const TiXmlElement& element, std::string& out) {
  const auto* made = dynamic_cast<const PooledElement*>(&element);
  out.append("<").append(made ? made->name() : element.ValueStr());
  if (made) {
    for (auto* attribute = made->firstAttribute(); attribute; attribute = attribute->next()) {
      describe(attribute->name(), attribute->value(), out);
    }
  } else {
    for (auto* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
      describe(attribute->NameTStr(), attribute->ValueStr(), out);
    }
  }
  out += ">";
  for (auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
    describe(*child, out);
  }
  out += "</>";
}

std::string described(const TiXmlNode& node) {
  std::string out;
  for (auto* element = node.FirstChildElement(); element; element = element->NextSiblingElement()) {
    describe(*element, out);
  }
  return out;
}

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

struct ChildTexts final : XmlSink {
  void open(std::string_view, int depth, std::size_t offset) override {
    if (depth == 1) inFirst = topLevel++ == 0;
    if (depth == 2) start = offset;
  }
  bool close(int depth, std::size_t end) override {
    if (depth == 2 && inFirst) children.push_back(text.substr(start, end - start));
    return true;
  }

  std::string_view text;
  std::vector<std::string_view> children;
  std::size_t start = 0;
  int topLevel = 0;
  bool inFirst = false;
};

// Whether the verdict is one that TinyXML can be asked about: it would read past the end of an
// unfinished text, and recurse too deep for its stack into a deeper one.
bool isComparable(const XmlScan& scan) {
  return scan.verdict == XmlScan::Verdict::kSafe || scan.verdict == XmlScan::Verdict::kMalformed;
}

void checkChild(const std::string& child) {
  const XmlScan scan = scanXml(child, kUnlimited);
  if (!isComparable(scan)) return;
  TiXmlElement element("");
  const bool parsed = element.Parse(child.c_str(), nullptr, TIXML_ENCODING_UTF8) != nullptr;
  fuzz::require(scan.isSafe() == parsed);
  if (!parsed) return;
  XmlTree made;
  buildXmlTree(made, child);
  std::string alone;
  describe(element, alone);
  fuzz::require(described(made) == alone);
}

void checkText(const std::string& text) {
  ChildTexts children;
  children.text = text;
  const XmlScan scan = scanXml(text, kUnlimited, &children);
  for (const std::string_view child : children.children) checkChild(std::string(child));
  if (!isComparable(scan)) return;

  TiXmlDocument tree;
  tree.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  fuzz::require(scan.isSafe() == !tree.Error());
  if (!scan.isSafe()) return;
  fuzz::require(test::nodesOf(tree) <= scan.nodes);
  XmlTree made;
  buildXmlTree(made, text);
  fuzz::require(described(made) == described(tree));

  const MessageBody whole(text);
  whole.find();  // Whatever was asked before, the children read the same.
  fuzz::require(childrenOf(MessageBody(text)) == childrenOf(whole));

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
  XmlScanLimits parts = kUnlimited;
  parts.partNodes = largest - 1;
  fuzz::require(!scanXml(text, parts).isSafe());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  checkText(input);
  checkText(test::xml(input));
  return 0;
}
