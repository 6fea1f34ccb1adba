#include "core/protocol/MessageBody.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/protocol/XmlTree.h"
#include "core/support/Diagnostic.h"
#include "core/support/HeapHeld.h"
#include "platform/BulkMemory.h"

namespace korvu {
namespace {

// The children of an ordinary list are remembered where the outline's scan finds them, which
// spares a second scan; those of a huge one are found again, rather than cost 16 bytes each.
constexpr std::size_t kMaxRememberedChildren = std::size_t{1} << 17;

constexpr int kChildDepth = 2;

// No tree is larger than the node limit, whatever a caller allows. The scan counts the document,
// which is the caller's root here.
XmlScanLimits treeLimits(std::size_t most, const std::atomic<bool>* stop) {
  return {.wholeNodes = std::min(most, kMaxXmlNodes) + 1, .stop = stop};
}

// Makes the elements of a text, with their attributes, as TinyXML's parser would. No manager reads
// the other nodes, which are left out.
class TreeBuilder final : public XmlSink {
 public:
  TreeBuilder(XmlTree& tree, const std::atomic<bool>* stop)
      : open_{&tree}, pool_(tree.pool()), stop_(stop) {}

  // The tree owns the element from here on, and its pool the element's room.
  void open(std::string_view name, int, std::size_t) override {
    open_.push_back(open_.back()->LinkEndChild(PooledElement::make(pool_, name)));
    lastAttribute_ = nullptr;
  }

  // The attributes of an element come before its children. The scan refuses a repeated name, so
  // the attribute is a new one. Its value is made once, in its place.
  void attribute(std::string_view name, std::string_view value, bool quoted) override {
    lastAttribute_ = static_cast<PooledElement*>(open_.back())
                         ->addAttribute(pool_, lastAttribute_, name, value.size(), [&](char* out) {
                           return attributeValue(value, quoted, out, stop_);
                         });
  }

  bool close(int, std::size_t) override {
    open_.pop_back();
    return true;
  }

  /// What the nodes made so far hold of the heap.
  std::size_t heapBytes() const { return pool_.heapBytes(); }

 private:
  std::vector<TiXmlNode*> open_;
  PooledAttribute* lastAttribute_ = nullptr;  ///< Of the element opened last.
  ElementPool& pool_;
  const std::atomic<bool>* const stop_;
};

// Gives the tree of an element the values of another element of the same shape: the same elements,
// with the same attribute names in the same order, which is what the tree of that element would be.
// Children of a list are mostly of one shape, and values are most of what differs between them, so
// that a list is read with no node made or freed after its first child, but where a value outgrows
// the room of the one before. Ends the scan at the first difference of shape or of room.
class TreeReuser final : public XmlSink {
 public:
  TreeReuser(TiXmlNode& root, const std::atomic<bool>* stop) : root_(root), stop_(stop) {}

  void open(std::string_view name, int, std::size_t) override {
    if (differs_) return;
    TiXmlNode* const parent = open_.empty() ? &root_ : open_.back();
    TiXmlNode* const same = last_ ? last_->NextSibling() : parent->FirstChild();
    PooledElement* const element = same ? pooled(same->ToElement()) : nullptr;
    if (attribute_ || !element || element->name() != name) {
      differs_ = true;
      return;
    }
    open_.push_back(element);
    attribute_ = open_.back()->firstAttribute();
    last_ = nullptr;
  }

  // A value that its attribute's room cannot hold is a difference too: the tree is made afresh.
  void attribute(std::string_view name, std::string_view value, bool quoted) override {
    if (differs_) return;
    if (!attribute_ || attribute_->name() != name ||
        !attribute_->remake(value.size(),
                            [&](char* out) { return attributeValue(value, quoted, out, stop_); })) {
      differs_ = true;
      return;
    }
    attribute_ = attribute_->next();
  }

  bool close(int, std::size_t) override {
    if (differs_ || attribute_ || (last_ ? last_->NextSibling() : open_.back()->FirstChild())) {
      differs_ = true;
      return false;
    }
    last_ = open_.back();
    open_.pop_back();
    return true;
  }

  /// Whether the tree now stands for the element. What it holds of the heap is as it was.
  bool isSame() const { return !differs_ && last_ && !last_->NextSibling(); }

 private:
  TiXmlNode& root_;
  const std::atomic<bool>* const stop_;
  std::vector<PooledElement*> open_;
  PooledAttribute* attribute_ = nullptr;  ///< The next of the innermost open element.
  TiXmlNode* last_ = nullptr;             ///< The last closed child of the innermost open element.
  bool differs_ = false;
};

// Shows `visit` the text of each child of the first top-level element called `list`, or of the
// first one of all for an empty name, until it gives false.
template <class Visit>
class ChildFinder final : public XmlSink {
 public:
  ChildFinder(std::string_view text, Visit visit, std::string_view list = {})
      : text_(text), visit_(std::move(visit)), list_(list) {}

  void open(std::string_view name, int depth, std::size_t offset) override {
    if (depth == 1) {
      inFirst_ = !anyTopLevel_ && (list_.empty() || name == list_);
      anyTopLevel_ = anyTopLevel_ || inFirst_;
    }
    if (depth == kChildDepth) start_ = offset;
  }

  bool close(int depth, std::size_t end) override {
    if (depth == 1) inFirst_ = false;
    return depth != kChildDepth || !inFirst_ || visit_(text_.substr(start_, end - start_));
  }

 private:
  const std::string_view text_;
  Visit visit_;
  const std::string_view list_;
  std::size_t start_ = 0;
  bool anyTopLevel_ = false;
  bool inFirst_ = false;
};

// Shows `visit` the name and the place of each top-level element, until it gives false.
template <class Visit>
class TopLevelFinder final : public XmlSink {
 public:
  explicit TopLevelFinder(Visit visit) : visit_(std::move(visit)) {}

  void open(std::string_view name, int depth, std::size_t offset) override {
    if (depth != 1) return;
    name_ = name;
    start_ = offset;
  }

  bool close(int depth, std::size_t end) override {
    return depth != 1 || visit_(name_, start_, end);
  }

 private:
  Visit visit_;
  std::string_view name_;
  std::size_t start_ = 0;
};

// Both at once, for the outline's one scan.
template <class Child, class Element>
class OutlineFinder final : public XmlSink {
 public:
  OutlineFinder(std::string_view text, Child child, Element element)
      : children_(text, std::move(child)), elements_(std::move(element)) {}

  void open(std::string_view name, int depth, std::size_t offset) override {
    children_.open(name, depth, offset);
    elements_.open(name, depth, offset);
  }

  bool close(int depth, std::size_t end) override {
    return children_.close(depth, end) && elements_.close(depth, end);
  }

 private:
  ChildFinder<Child> children_;
  TopLevelFinder<Element> elements_;
};

}  // namespace

// Every node takes a byte of the text at least, so only a text longer than the limit can make too
// many: that one is counted first, so that nothing is made of it when it does.
XmlScan buildXmlTree(XmlTree& tree, std::string_view text, std::size_t most,
                     const std::atomic<bool>* stop, std::size_t* heapBytes) {
  tree.clear();
  if (heapBytes) *heapBytes = 0;
  const XmlScanLimits limits = treeLimits(most, stop);
  if (text.size() >= limits.wholeNodes) {
    const XmlScan counted = scanXml(text, limits);
    if (!counted.isSafe()) return counted;
  }
  TreeBuilder builder(tree, stop);
  const XmlScan scan = scanXml(text, limits, &builder);
  if (heapBytes) *heapBytes = builder.heapBytes();
  if (!scan.isSafe()) tree.clear();
  return scan;
}

namespace {

// Makes in `tree` the tree of a child, as buildXmlTree() does, in place of the tree of the child
// before, whose nodes serve again when the two are of one shape. `heapBytes` is what the tree holds
// of the heap, before and after.
XmlScan remakeXmlTree(XmlTree& tree, std::string_view child, std::size_t most,
                      const std::atomic<bool>* stop, std::size_t& heapBytes) {
  if (tree.FirstChild()) {
    TreeReuser reuser(tree, stop);
    const XmlScan scan = scanXml(child, treeLimits(most, stop), &reuser);
    if (scan.isSafe() && reuser.isSame()) return scan;
  }
  return buildXmlTree(tree, child, most, stop, &heapBytes);
}

}  // namespace

struct MessageBody::TopLevel {
  std::string_view name;
  std::size_t start = 0;
  std::size_t end = 0;

  std::string_view in(std::string_view text) const { return text.substr(start, end - start); }
};

struct MessageBody::Outline {
  XmlScan scan;
  /// The top-level elements, all but those that have the name of the one before.
  std::vector<TopLevel> elements;
  TopLevel last;
  std::size_t children = 0;  ///< Of the first element.
  std::vector<std::string_view> childTexts;
  bool remembered = true;  ///< Whether childTexts holds every child.
};

MessageBody::MessageBody(std::string_view text, const std::atomic<bool>* stop,
                         const BodyLimits& limits)
    : text_(text), stop_(stop), limits_(limits) {}

// All that the body made goes with it.
MessageBody::~MessageBody() { noteHeapHeldByBody(outlineHeapBytes_ + mostTreeHeapBytes_); }

MessageKind MessageBody::kind() const {
  if (kind_) return *kind_;
  MessageKind kind = MessageKind::None;
  for (const TopLevel& element : outline().elements)
    kind = std::min(kind, ZTMsgCheck::kindOf(element.name));
  kind_ = kind;
  return *kind_;
}

std::string_view MessageBody::firstName() const {
  const std::vector<TopLevel>& elements = outline().elements;
  return elements.empty() ? std::string_view() : elements.front().name;
}

bool MessageBody::has(const char* name) const { return firstNamed(name) != nullptr; }

// A message without a body is refused without a word.
void MessageBody::reportRefusal(const XmlScan& scan) const {
  if (text_.empty() || scan.isSafe() || scan.verdict == XmlScan::Verdict::kStopped ||
      std::exchange(reported_, true)) {
    return;
  }
  const std::string why =
      scan.verdict == XmlScan::Verdict::kTooLarge
          ? "would make more than " + std::to_string(limits_.xmlNodes) + " XML nodes"
          : std::string(scan.reason());
  printDiagnostic("a body of " + std::to_string(text_.size()) + " bytes " + why +
                  "; it was dropped");
}

const MessageBody::TopLevel* MessageBody::firstNamed(const char* name) const {
  const std::vector<TopLevel>& elements = outline().elements;
  const auto found = std::find_if(elements.begin(), elements.end(), [&](const TopLevel& element) {
    return name == nullptr || element.name == name;
  });
  return found == elements.end() ? nullptr : &*found;
}

// The tree made before goes first, so that the body holds one at a time.
XmlReader MessageBody::made(const TopLevel& element) const {
  if (!made_ || madeAt_ != element.start) {
    made_.reset();
    made_ = std::make_unique<XmlTree>();
    madeAt_ = element.start;
    std::size_t heapBytes = 0;
    reportRefusal(buildXmlTree(*made_, element.in(text_), limits_.xmlNodes, stop_, &heapBytes));
    noteTree(heapBytes);
  }
  return XmlReader(pooled(made_->FirstChildElement()), stop_);
}

XmlReader MessageBody::find(const char* name) const {
  const TopLevel* element = firstNamed(name);
  return element ? made(*element) : XmlReader();
}

XmlReader MessageBody::last() const {
  const Outline& outline = this->outline();
  return outline.elements.empty() ? XmlReader() : made(outline.last);
}

bool MessageBody::forEachElement(const char* name,
                                 const std::function<bool(const XmlReader&)>& visit) const {
  if (!has(name)) return !isStopped();
  made_.reset();  // One tree at a time.
  XmlTree tree;
  bool visited = true;
  TopLevelFinder finder([&](std::string_view found, std::size_t start, std::size_t end) {
    if (name && found != name) return true;
    std::size_t heapBytes = 0;
    const XmlScan scan =
        buildXmlTree(tree, text_.substr(start, end - start), limits_.xmlNodes, stop_, &heapBytes);
    noteTree(heapBytes);
    reportRefusal(scan);
    return visited = !scan.isSafe() || visit(XmlReader(pooled(tree.FirstChildElement()), stop_));
  });
  scanXml(text_, {.wholeNodes = SIZE_MAX, .stop = stop_}, &finder);
  return visited && !isStopped();
}

const MessageBody::Outline& MessageBody::outline() const {
  if (outline_) return *outline_;
  auto outline = std::make_unique<Outline>();
  const auto note = [&](std::string_view child) {
    ++outline->children;
    if (outline->remembered && outline->childTexts.size() < kMaxRememberedChildren) {
      outline->childTexts.push_back(child);
    } else if (outline->remembered) {
      outline->remembered = false;
      outline->childTexts = {};
    }
    return true;
  };
  const auto place = [&](std::string_view name, std::size_t start, std::size_t end) {
    outline->last = {name, start, end};
    if (outline->elements.empty() || outline->elements.back().name != name)
      outline->elements.push_back(outline->last);
    return true;
  };
  OutlineFinder finder(text_, note, place);
  outline->scan = scanXml(
      text_, {.wholeNodes = SIZE_MAX, .partNodes = limits_.xmlNodes, .stop = stop_}, &finder);
  outlineHeapBytes_ =
      platform::heapBytes(outline->elements.capacity() * sizeof(TopLevel)) +
      platform::heapBytes(outline->childTexts.capacity() * sizeof(std::string_view));
  if (!outline->scan.isSafe()) {
    reportRefusal(outline->scan);
    outline->elements = {};
    outline->children = 0;
    outline->childTexts = {};
  }
  outline_ = std::move(outline);
  return *outline_;
}

// Whichever top-level element the list is, its children are made one at a time, and only its own
// text is scanned again.
bool MessageBody::forEachChild(const char* list, const Visit& visit, std::size_t most) const {
  const TopLevel* element = firstNamed(list);
  if (!element) return false;
  made_.reset();  // One tree at a time.
  const Outline& outline = this->outline();
  const bool first = element == &outline.elements.front();
  const std::string_view text = element->in(text_);
  std::size_t total = outline.children;
  if (!first) {
    total = 0;
    ChildFinder counter(text, [&](std::string_view) { return ++total != 0; });
    if (!scanXml(text, {.wholeNodes = SIZE_MAX, .stop = stop_}, &counter).isSafe()) return false;
  }
  // A child just like the one before it is the same element, which is not made again. So a long
  // run of alike children costs little more than their scan.
  XmlTree tree;
  std::size_t treeHeapBytes = 0;
  std::string_view madeChild;
  std::size_t seen = 0;
  bool visited = true;
  const auto visitChild = [&](std::string_view child) {
    if (seen++ == most) return false;
    if (isStopped()) return visited = false;
    if (madeChild.data() == nullptr || child != madeChild) {
      madeChild = child;
      const XmlScan scan = remakeXmlTree(tree, child, limits_.xmlNodes, stop_, treeHeapBytes);
      noteTree(treeHeapBytes);
      if (!scan.isSafe()) return visited = false;
    }
    return visited = visit(XmlReader(pooled(tree.FirstChildElement()), stop_), total);
  };
  if (first && outline.remembered) {
    for (const std::string_view child : outline.childTexts) {
      if (!visitChild(child)) break;
    }
  } else {
    ChildFinder finder(text, visitChild);
    scanXml(text, {.wholeNodes = SIZE_MAX, .stop = stop_}, &finder);
  }
  return visited && !isStopped();
}

}  // namespace korvu
