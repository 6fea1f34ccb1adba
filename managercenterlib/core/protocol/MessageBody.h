#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/protocol/XmlLimits.h"
#include "core/protocol/XmlReader.h"
#include "core/protocol/ZTMsgCheck.h"
#include "core/support/Owned.h"

namespace korvu {

class XmlTree;

/// Makes in `tree` the elements of a text, with their attributes, as TinyXML's parser would; no
/// reader looks at the other nodes, which are left out. A text that would make more than `most`
/// nodes under the document is refused before any node is made; `most` is never more than
/// kMaxXmlNodes, whatever a caller asks, so that no tree can be larger. It is made a little at a
/// time, so that a stop is seen. Unless the verdict is safe, as for a text that TinyXML would not
/// read, `tree` is left empty. `heapBytes`, when given, is set to what the nodes made held of the
/// heap, which a tree that was refused once made held until then.
XmlScan buildXmlTree(XmlTree& tree, std::string_view text, std::size_t most = kMaxXmlNodes,
                     const std::atomic<bool>* stop = nullptr, std::size_t* heapBytes = nullptr);

/// What one body may make: trees, each of one element, and records.
struct BodyLimits {
  std::size_t xmlNodes = kMaxXmlNodes;
  RecordBudget records;
};

/// The XML body of one received message, shared by all managers. A scan of the whole text, made
/// when it is first asked anything, judges the body and finds its top-level elements; no tree is
/// ever made of the whole body. Each element that a manager reads is made alone, as a tree of its
/// own within the node limit, whichever way it is asked for and whatever was asked before, so that
/// an element pushed alone is judged as the same element in a list. A body that cannot be parsed
/// has no elements, and neither has an element whose tree would have more nodes than the limit:
/// each such body is reported once.
///
/// For one thread. The text, and `stop`, must outlive it. What its outline and its largest tree
/// held of the heap is noted as it goes (see HeapHeld.h).
class MessageBody {
 public:
  /// Once `stop` is set, a scan, the making of a tree, or a visit of elements ends within a
  /// fraction of a millisecond.
  explicit MessageBody(std::string_view text, const std::atomic<bool>* stop = nullptr,
                       const BodyLimits& limits = {});
  ~MessageBody();

  /// Known from the scan, which makes no tree.
  MessageKind kind() const;

  /// The name of the first top-level element, also known from the scan.
  std::string_view firstName() const;
  /// Whether a top-level element has that name, also known from the scan.
  bool has(const char* name) const;

  /// The first top-level element with that name, or with any name, made alone. The body holds one
  /// tree at a time: an element found lasts until find() or last() gives another one, a visit
  /// below begins, or the body ends; asking for the same element again makes nothing.
  XmlReader find(const char* name = nullptr) const;
  /// The last top-level element, made alone as find() makes one.
  XmlReader last() const;

  /// Shows `visit` each top-level element with that name, each made alone in turn, until it gives
  /// false; one that cannot be made is reported and passed over. What `visit` sees lasts until it
  /// returns. False when it gave false, or on a stop.
  bool forEachElement(const char* name, const std::function<bool(const XmlReader&)>& visit) const;

  /// Shows `visit` the child elements of the top-level element `list`, each with their total
  /// number, until it gives false, or until it has seen `most` of them. False when it gave false,
  /// when there is no such element, when the body cannot be parsed, or on a stop; what `visit` has
  /// seen by then is void.
  ///
  /// Each child is parsed alone, within the node limit, and only when `visit` is to see it: the
  /// scan has judged the others. A body with a child or a rest beyond the limit cannot be parsed.
  /// The tree of a long list takes ten times the memory of its text, and getting that memory is
  /// most of the work.
  using Visit = std::function<bool(const XmlReader& child, std::size_t total)>;
  bool forEachChild(const char* list, const Visit& visit, std::size_t most = SIZE_MAX) const;

  /// What the records read from this body may take, for a kind whose records take `kindPerByte`
  /// times its tersest element.
  std::size_t recordBudget(std::size_t kindPerByte = 0) const {
    return limits_.records.forBody(text_.size(), kindPerByte);
  }

 private:
  struct Outline;
  struct TopLevel;
  /// Where the first element's children lie, and where the top-level elements stand.
  const Outline& outline() const;
  /// The first top-level element with that name, or the first of all for none.
  const TopLevel* firstNamed(const char* name) const;
  /// The tree of a top-level element, made unless it is the one made last.
  XmlReader made(const TopLevel& element) const;
  bool isStopped() const { return stop_ && *stop_; }
  void noteTree(std::size_t heapBytes) const {
    mostTreeHeapBytes_ = std::max(mostTreeHeapBytes_, heapBytes);
  }
  /// Prints the one line about a body that cannot be read, or has an element that cannot be.
  void reportRefusal(const XmlScan& scan) const;

  const std::string_view text_;
  const std::atomic<bool>* const stop_;
  const BodyLimits limits_;
  mutable std::unique_ptr<Outline> outline_;
  /// The top-level element that was made last, and where it starts.
  mutable std::unique_ptr<XmlTree> made_;
  mutable std::size_t madeAt_ = 0;
  mutable std::optional<MessageKind> kind_;
  mutable bool reported_ = false;
  // What the outline and the largest of the trees held of the heap, for the body to note as it
  // goes.
  mutable std::size_t outlineHeapBytes_ = 0;
  mutable std::size_t mostTreeHeapBytes_ = 0;
};

}  // namespace korvu
