#include "core/protocol/MessageBody.h"

#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

#include "core/support/Diagnostic.h"

namespace korvu {
namespace {

// Up to this length a body is parsed whole for its kind; its tree is small and quickly made.
constexpr std::size_t kMaxWholeParse = std::size_t{1} << 20;
// The children of an ordinary list are remembered where the outline's scan finds them, which
// spares a second scan; those of a huge one are found again, rather than cost 16 bytes each.
constexpr std::size_t kMaxRememberedChildren = std::size_t{1} << 17;

// Half a list must not pass for the whole.
void parseInto(TiXmlDocument& document, const std::string& text) {
  document.SetTabSize(0);  // Switches off the tracking of rows and columns.
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) document.Clear();
}

}  // namespace

struct MessageBody::Outline {
  XmlScan scan;
  std::unique_ptr<TiXmlDocument> document = std::make_unique<TiXmlDocument>();
  std::size_t children = 0;  ///< Of the first element.
  std::vector<std::string_view> childTexts;
  bool remembered = true;  ///< Whether childTexts holds every child.
};

MessageBody::MessageBody(std::string_view text, const std::atomic<bool>* stop,
                         const BodyLimits& limits)
    : text_(text), stop_(stop), limits_(limits) {}

MessageBody::~MessageBody() = default;

MessageKind MessageBody::kind() const {
  if (!kind_) kind_ = ZTMsgCheck::kindOf({topLevel(), nullptr});
  return *kind_;
}

std::string_view MessageBody::firstName() const { return topLevel().name(); }

// A short body is parsed whole, unless its tree would be too large and its children might not be.
XmlReader MessageBody::topLevel() const {
  if (document_ ||
      (text_.size() <= kMaxWholeParse && wholeScan().verdict != XmlScan::Verdict::kTooLarge)) {
    return find();
  }
  return XmlReader(outline().document->FirstChildElement());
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

void MessageBody::reportIfTooLarge(const XmlScan& scan) const {
  if (scan.verdict != XmlScan::Verdict::kTooLarge || std::exchange(reported_, true)) return;
  printDiagnostic("a body of " + std::to_string(text_.size()) + " bytes would make more than " +
                  std::to_string(limits_.xmlNodes) + " XML nodes; it was dropped");
}

// Once the whole body is parsed the outline's tree is of no further use, and it goes first, so that
// one body never holds two trees.
XmlReader MessageBody::find(const char* name) const {
  if (!document_) {
    if (outline_) outline_->document = std::make_unique<TiXmlDocument>();
    document_ = std::make_unique<TiXmlDocument>();
    const XmlScan& scan = wholeScan();
    if (scan.isSafe()) {
      parseInto(*document_, std::string(text_));
    } else {
      reportIfTooLarge(scan);
    }
  }
  return XmlReader(name ? document_->FirstChildElement(name) : document_->FirstChildElement());
}

XmlReader MessageBody::findTopLevel(const char* name) const {
  if (document_ || firstName() == name) return find(name);
  return XmlReader(outline().document->FirstChildElement(name));
}

// Each child of the first element is blanked out, which leaves what TinyXML would make of the rest.
const MessageBody::Outline& MessageBody::outline() const {
  if (outline_) return *outline_;
  auto outline = std::make_unique<Outline>();
  std::string rest;
  const char* next = text_.data();
  const RootChildVisit blankOut = [&](std::string_view child) {
    // Children next to each other leave one blank.
    if (child.data() != next) rest.append(next, child.data()).push_back(' ');
    next = child.data() + child.size();
    ++outline->children;
    if (outline->remembered && outline->childTexts.size() < kMaxRememberedChildren) {
      outline->childTexts.push_back(child);
    } else if (outline->remembered) {
      outline->remembered = false;
      outline->childTexts = {};
    }
    return true;
  };
  outline->scan = scanXml(
      text_, {.wholeNodes = SIZE_MAX, .partNodes = limits_.xmlNodes, .stop = stop_}, &blankOut);
  if (outline->scan.isSafe()) {
    rest.append(next, text_.data() + text_.size());
    // The rest holds no more nodes than the limit, and is scanned again all the same: it is the
    // text that TinyXML is given.
    if (isSafeToParse(rest)) parseInto(*outline->document, rest);
  } else {
    reportIfTooLarge(outline->scan);
    outline->children = 0;
    outline->childTexts = {};
  }
  outline_ = std::move(outline);
  return *outline_;
}

bool MessageBody::forEachChild(const char* list, const Visit& visit) const {
  if (!document_) {
    const Outline& outline = this->outline();
    if (!outline.scan.isSafe()) return false;
    if (XmlReader(outline.document->FirstChildElement()).name() == list) {
      std::string terminated;
      std::optional<TiXmlElement> element;
      bool parsed = false;
      bool visited = true;
      // A child just like the one before it is the same element, which is not parsed again. So a
      // long run of alike children costs little more than their scan.
      const RootChildVisit parseEach = [&](std::string_view child) {
        if (isStopped()) return visited = false;
        if (!element || child != terminated) {
          terminated = child;
          element.emplace("");
          parsed = element->Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8) != nullptr;
        }
        return visited = parsed && visit(XmlReader(&*element), outline.children);
      };
      if (!outline.remembered) {
        scanXml(text_, {.wholeNodes = SIZE_MAX, .partNodes = limits_.xmlNodes, .stop = stop_},
                &parseEach);
        return visited && !isStopped();
      }
      for (const std::string_view child : outline.childTexts) {
        if (!parseEach(child)) return false;
      }
      return true;
    }
  }
  const XmlReader element = find(list);
  const std::size_t total = element.children().size();
  for (const XmlReader child : element.children()) {
    if (isStopped() || !visit(child, total)) return false;
  }
  return static_cast<bool>(element);
}

}  // namespace korvu
