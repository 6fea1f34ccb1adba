#pragma once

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

class TiXmlDocument;
class TiXmlNode;

namespace korvu {

/// Makes under `root` the elements of a text that a scan has found safe, with their attributes, as
/// TinyXML's parser would; no reader looks at the other nodes, which are left out. It is made a
/// little at a time, so that a stop is seen; on a stop, `root` is left empty.
void buildXmlTree(TiXmlNode& root, std::string_view text, const std::atomic<bool>* stop = nullptr);

/// What one body may make: a tree, or trees one child at a time, and records.
struct BodyLimits {
  std::size_t xmlNodes = kMaxXmlNodes;
  RecordBudget records;
};

/// The XML body of one received message, shared by all managers. Its tree holds its elements and
/// their attributes, which are all that a manager reads; it is made at most once, when the first of
/// them asks for it. A body that cannot be parsed has no elements, and neither has one whose tree
/// would have more nodes than its limits allow: it is reported once.
///
/// For one thread. The text, and `stop`, must outlive it.
class MessageBody {
 public:
  /// Once `stop` is set, a scan, the making of a tree, or a visit of children ends within a
  /// fraction of a millisecond.
  explicit MessageBody(std::string_view text, const std::atomic<bool>* stop = nullptr,
                       const BodyLimits& limits = {});
  ~MessageBody();

  /// Known from a scan, which makes no tree.
  MessageKind kind() const;

  /// The name of the first top-level element, also known from a scan.
  std::string_view firstName() const;

  /// The first top-level element with that name, or with any name.
  XmlReader find(const char* name = nullptr) const;
  /// The top-level element with that name, made alone unless the body has been parsed whole. It
  /// holds until the next tree of this body is made: by find(), forEachChild() or another name.
  XmlReader findTopLevel(const char* name) const;
  /// The top-level elements with that name, or all of them.
  XmlElements elements(const char* name = nullptr) const { return {find(name), name}; }

  /// Shows `visit` the child elements of the top-level element `list`, each with their total
  /// number, until it gives false, or until it has seen `most` of them. False when it gave false,
  /// when there is no such element, when the body cannot be parsed, or on a stop; what `visit` has
  /// seen by then is void.
  ///
  /// Unless the body has been parsed whole already, each child is parsed alone, within the node
  /// limit, and only when `visit` is to see it: the scan has judged the others. A body with a
  /// child or a rest beyond the limit cannot be parsed. The tree of a long list takes ten times
  /// the memory of its text, and getting that memory is most of the work.
  using Visit = std::function<bool(const XmlReader& child, std::size_t total)>;
  bool forEachChild(const char* list, const Visit& visit, std::size_t most = SIZE_MAX) const;

  /// What the records read from this body may take, for a kind whose records take `kindPerByte`
  /// times its tersest element.
  std::size_t recordBudget(std::size_t kindPerByte = 0) const {
    return limits_.records.forBody(text_.size(), kindPerByte);
  }

 private:
  struct Outline;
  /// Where the first element's children lie, and the names of the top-level elements.
  const Outline& outline() const;
  /// The scan of the whole text, which the outline's scan stands for once it has been made.
  const XmlScan& wholeScan() const;
  bool isStopped() const { return stop_ && *stop_; }
  /// Prints the one line about a body that cannot be read.
  void reportRefusal(const XmlScan& scan) const;

  const std::string_view text_;
  const std::atomic<bool>* const stop_;
  const BodyLimits limits_;
  mutable std::unique_ptr<TiXmlDocument> document_;
  mutable std::unique_ptr<Outline> outline_;
  /// The top-level element that findTopLevel() made alone.
  mutable std::unique_ptr<TiXmlDocument> beside_;
  mutable std::optional<XmlScan> wholeScan_;
  mutable std::optional<MessageKind> kind_;
  mutable bool reported_ = false;
};

}  // namespace korvu
