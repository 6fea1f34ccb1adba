#include "core/protocol/MessageBody.h"

#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/support/Diagnostic.h"

namespace korvu {
namespace {

// The children of an ordinary list are remembered where the outline's scan finds them, which
// spares a second scan; those of a huge one are found again, rather than cost 16 bytes each.
constexpr std::size_t kMaxRememberedChildren = std::size_t{1} << 17;

constexpr int kChildDepth = 2;

// Makes the elements of a text, with their attributes, as TinyXML's parser would. No manager reads
// the other nodes, which are left out.
class TreeBuilder final : public XmlSink {
 public:
  TreeBuilder(TiXmlNode& root, const std::atomic<bool>* stop) : open_{&root}, stop_(stop) {}

  void open(std::string_view name, int, std::size_t) override {
    auto element = std::make_unique<TiXmlElement>(std::string(name));
    open_.push_back(open_.back()->LinkEndChild(element.release()));
  }

  void attribute(std::string_view name, std::string_view value, bool quoted) override {
    static_cast<TiXmlElement*>(open_.back())
        ->SetAttribute(std::string(name),
                       quoted ? decodeAttribute(value, stop_) : std::string(value));
  }

  bool close(int, std::size_t) override {
    open_.pop_back();
    return true;
  }

 private:
  std::vector<TiXmlNode*> open_;
  const std::atomic<bool>* const stop_;
};

// Gives the tree of an element the values of another element of the same shape: the same elements,
// with the same attribute names in the same order, which is what the tree of that element would be.
// Children of a list are mostly of one shape, and values are most of what differs between them, so
// that a list is read with no node made or freed after its first child. Ends the scan at the first
// difference of shape.
class TreeReuser final : public XmlSink {
 public:
  TreeReuser(TiXmlNode& root, const std::atomic<bool>* stop) : root_(root), stop_(stop) {}

  void open(std::string_view name, int, std::size_t) override {
    if (differs_) return;
    TiXmlNode* const parent = open_.empty() ? &root_ : open_.back();
    TiXmlNode* const same = last_ ? last_->NextSibling() : parent->FirstChild();
    if (attribute_ || !same || same->ValueStr() != name) {
      differs_ = true;
      return;
    }
    open_.push_back(same->ToElement());
    attribute_ = open_.back()->FirstAttribute();
    last_ = nullptr;
  }

  void attribute(std::string_view name, std::string_view value, bool quoted) override {
    if (differs_) return;
    if (!attribute_ || attribute_->NameTStr() != name) {
      differs_ = true;
      return;
    }
    attribute_->SetValue(quoted ? decodeAttribute(value, stop_) : std::string(value));
    attribute_ = attribute_->Next();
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

  /// Whether the tree now stands for the element.
  bool isSame() const { return !differs_ && last_ && !last_->NextSibling(); }

 private:
  TiXmlNode& root_;
  const std::atomic<bool>* const stop_;
  std::vector<TiXmlElement*> open_;
  TiXmlAttribute* attribute_ = nullptr;  ///< The next of the innermost open element.
  TiXmlNode* last_ = nullptr;            ///< The last closed child of the innermost open element.
  bool differs_ = false;
};

// Makes under `root` the tree of a child that a scan has found safe, in place of the tree of the
// child before, whose nodes serve again when the two are of one shape.
void remakeXmlTree(TiXmlNode& root, std::string_view child, const std::atomic<bool>* stop) {
  if (root.FirstChild()) {
    TreeReuser reuser(root, stop);
    if (scanXml(child, {.wholeNodes = SIZE_MAX, .stop = stop}, &reuser).isSafe() && reuser.isSame())
      return;
  }
  buildXmlTree(root, child, stop);
}

// Shows `visit` the text of each child of the first top-level element called `list`, or of the
// first one of all for an empty name, until it gives false, and gathers the names of the top-level
// elements, all but those that have the name of the one before.
template <class Visit>
class ChildFinder final : public XmlSink {
 public:
  ChildFinder(std::string_view text, Visit visit, std::vector<std::string_view>* names = nullptr,
              std::string_view list = {})
      : text_(text), visit_(std::move(visit)), names_(names), list_(list) {}

  void open(std::string_view name, int depth, std::size_t offset) override {
    if (depth == 1) {
      inFirst_ = !anyTopLevel_ && (list_.empty() || name == list_);
      anyTopLevel_ = anyTopLevel_ || inFirst_;
      if (names_ && (names_->empty() || names_->back() != name)) names_->push_back(name);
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
  std::vector<std::string_view>* const names_;
  const std::string_view list_;
  std::size_t start_ = 0;
  bool anyTopLevel_ = false;
  bool inFirst_ = false;
};

// Finds where the first top-level element with a name stands, and ends the scan there.
class TopLevelFinder final : public XmlSink {
 public:
  explicit TopLevelFinder(std::string_view name) : name_(name) {}

  void open(std::string_view name, int depth, std::size_t offset) override {
    if (depth == 1 && !inside_ && end_ == 0 && name == name_) {
      inside_ = true;
      start_ = offset;
    }
  }

  bool close(int depth, std::size_t end) override {
    if (depth != 1 || !inside_) return true;
    inside_ = false;
    end_ = end;
    return false;
  }

  bool found() const { return end_ != 0; }
  std::size_t start() const { return start_; }
  std::size_t length() const { return end_ - start_; }

 private:
  const std::string_view name_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool inside_ = false;
};

}  // namespace

void buildXmlTree(TiXmlNode& root, std::string_view text, const std::atomic<bool>* stop) {
  root.Clear();
  TreeBuilder builder(root, stop);
  if (!scanXml(text, {.wholeNodes = SIZE_MAX, .stop = stop}, &builder).isSafe()) root.Clear();
}

struct MessageBody::Outline {
  XmlScan scan;
  std::vector<std::string_view> names;
  std::size_t children = 0;  ///< Of the first element.
  std::vector<std::string_view> childTexts;
  bool remembered = true;  ///< Whether childTexts holds every child.
};

MessageBody::MessageBody(std::string_view text, const std::atomic<bool>* stop,
                         const BodyLimits& limits)
    : text_(text), stop_(stop), limits_(limits) {}

MessageBody::~MessageBody() = default;

// Elements with the names alone stand for the top-level ones, for as long as it takes to tell the
// kind.
MessageKind MessageBody::kind() const {
  if (kind_) return *kind_;
  if (document_) {
    kind_ = ZTMsgCheck::kindOf({XmlReader(document_->FirstChildElement()), nullptr});
  } else {
    TiXmlDocument names;
    for (const std::string_view name : outline().names) {
      names.LinkEndChild(std::make_unique<TiXmlElement>(std::string(name)).release());
    }
    kind_ = ZTMsgCheck::kindOf({XmlReader(names.FirstChildElement()), nullptr});
  }
  return *kind_;
}

std::string_view MessageBody::firstName() const {
  if (document_) return XmlReader(document_->FirstChildElement()).name();
  const std::vector<std::string_view>& names = outline().names;
  return names.empty() ? std::string_view() : names.front();
}

const XmlScan& MessageBody::wholeScan() const {
  if (!wholeScan_ && outline_) {
    wholeScan_ = outline_->scan;
    if (wholeScan_->isSafe() && wholeScan_->nodes > limits_.xmlNodes) {
      wholeScan_ = XmlScan{XmlScan::Verdict::kTooLarge};
    }
  }
  if (!wholeScan_) wholeScan_ = scanXml(text_, {.wholeNodes = limits_.xmlNodes, .stop = stop_});
  return *wholeScan_;
}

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

// One tree at a time: the element made alone goes before the whole body is made.
XmlReader MessageBody::find(const char* name) const {
  if (!document_) {
    beside_.reset();
    document_ = std::make_unique<TiXmlDocument>();
    const XmlScan& scan = wholeScan();
    if (scan.isSafe()) {
      buildXmlTree(*document_, text_, stop_);
    } else {
      reportRefusal(scan);
    }
  }
  return XmlReader(name ? document_->FirstChildElement(name) : document_->FirstChildElement(),
                   stop_);
}

// Unless the body has been parsed whole, the element is made alone, in place of any other made so.
XmlReader MessageBody::findTopLevel(const char* name) const {
  if (document_) return find(name);
  const std::vector<std::string_view>& names = outline().names;
  if (std::find(names.begin(), names.end(), name) == names.end()) return XmlReader();
  if (!beside_ || XmlReader(beside_->FirstChildElement()).name() != name) {
    beside_ = std::make_unique<TiXmlDocument>();
    TopLevelFinder finder(name);
    scanXml(text_, {.wholeNodes = SIZE_MAX, .stop = stop_}, &finder);
    if (finder.found())
      buildXmlTree(*beside_, text_.substr(finder.start(), finder.length()), stop_);
  }
  return XmlReader(beside_->FirstChildElement(name), stop_);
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
  ChildFinder finder(text_, note, &outline->names);
  outline->scan = scanXml(
      text_, {.wholeNodes = SIZE_MAX, .partNodes = limits_.xmlNodes, .stop = stop_}, &finder);
  if (!outline->scan.isSafe()) {
    reportRefusal(outline->scan);
    outline->names = {};
    outline->children = 0;
    outline->childTexts = {};
  }
  outline_ = std::move(outline);
  return *outline_;
}

// Whichever top-level element the list is, its children are made one at a time.
bool MessageBody::forEachChild(const char* list, const Visit& visit, std::size_t most) const {
  if (!document_) {
    const Outline& outline = this->outline();
    const std::vector<std::string_view>& names = outline.names;
    if (!outline.scan.isSafe() || std::find(names.begin(), names.end(), list) == names.end())
      return false;
    beside_.reset();
    const bool first = names.front() == list;
    std::size_t total = outline.children;
    if (!first) {
      total = 0;
      ChildFinder counter(
          text_, [&](std::string_view) { return ++total != 0; }, nullptr, list);
      if (!scanXml(text_, {.wholeNodes = SIZE_MAX, .stop = stop_}, &counter).isSafe()) return false;
    }
    // A child just like the one before it is the same element, which is not made again. So a long
    // run of alike children costs little more than their scan.
    TiXmlDocument tree;
    std::string_view made;
    std::size_t seen = 0;
    bool visited = true;
    const auto visitChild = [&](std::string_view child) {
      if (seen++ == most) return false;
      if (isStopped()) return visited = false;
      if (made.data() == nullptr || child != made) remakeXmlTree(tree, made = child, stop_);
      return visited = !isStopped() && visit(XmlReader(tree.FirstChildElement(), stop_), total);
    };
    if (first && outline.remembered) {
      for (const std::string_view child : outline.childTexts) {
        if (!visitChild(child)) break;
      }
    } else {
      ChildFinder finder(text_, visitChild, nullptr, list);
      scanXml(text_, {.wholeNodes = SIZE_MAX, .stop = stop_}, &finder);
    }
    return visited && !isStopped();
  }
  const XmlReader element = find(list);
  const std::size_t total = element.children().size();
  std::size_t seen = 0;
  for (const XmlReader child : element.children()) {
    if (seen++ == most) break;
    if (isStopped() || !visit(child, total)) return false;
  }
  return static_cast<bool>(element) && !isStopped();
}

}  // namespace korvu
