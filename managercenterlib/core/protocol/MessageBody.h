#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/protocol/XmlLimits.h"
#include "core/protocol/XmlReader.h"
#include "core/protocol/ZTMsgCheck.h"
#include "core/support/Owned.h"

class TiXmlDocument;

namespace korvu {

/// What one body may make: a tree, or trees one child at a time, and records.
struct BodyLimits {
  std::size_t xmlNodes = kMaxXmlNodes;
  RecordBudget records;
};

/// The XML body of one received message, shared by all managers. It is parsed at most once, when
/// the first of them looks inside. A body that cannot be parsed has no elements, and neither has
/// one whose tree would have more nodes than its limits allow: it is reported once.
///
/// For one thread. The text, and `stop`, must outlive it.
class MessageBody {
 public:
  /// Once `stop` is set, a scan, or a visit of children, ends before the next child.
  explicit MessageBody(std::string_view text, const std::atomic<bool>* stop = nullptr,
                       const BodyLimits& limits = {});
  ~MessageBody();

  /// A long body is not parsed whole for its kind: its children are left for forEachChild().
  MessageKind kind() const;

  /// The name of the first top-level element. Like kind(), it leaves a long body unparsed; the
  /// name holds until the body is, by find().
  std::string_view firstName() const;

  /// The first top-level element with that name, or with any name.
  XmlReader find(const char* name = nullptr) const;
  /// The top-level element with that name, found beside a long first element without parsing its
  /// children, unless that element is the one.
  XmlReader findTopLevel(const char* name) const;
  /// The top-level elements with that name, or all of them.
  XmlElements elements(const char* name = nullptr) const { return {find(name), name}; }

  /// Shows `visit` the child elements of the top-level element `list`, each with their total
  /// number, until it gives false. False when it did, when there is no such element, when the body
  /// cannot be parsed, or on a stop; what `visit` has seen by then is void.
  ///
  /// If the body has not been parsed yet, the children are parsed one at a time, each within the
  /// node limit; a body with a child or a rest beyond it cannot be parsed. The tree of a long list
  /// takes ten times the memory of its text, and getting that memory is most of the work.
  using Visit = std::function<bool(const XmlReader& child, std::size_t total)>;
  bool forEachChild(const char* list, const Visit& visit) const;

  /// What the records read from this body may take, for a kind whose records take `kindPerByte`
  /// times its tersest element.
  std::size_t recordBudget(std::size_t kindPerByte = 0) const {
    return limits_.records.forBody(text_.size(), kindPerByte);
  }

 private:
  struct Outline;
  /// The body without the children of its first element, which holds every top-level element.
  const Outline& outline() const;
  /// The first top-level element, from the outline for a long body that is not parsed yet.
  XmlReader topLevel() const;
  /// The scan of the whole text, which the outline's scan stands for once it has been made.
  const XmlScan& wholeScan() const;
  bool isStopped() const { return stop_ && *stop_; }
  /// Prints the one diagnostic of a body beyond the node limit.
  void reportIfTooLarge(const XmlScan& scan) const;

  const std::string_view text_;
  const std::atomic<bool>* const stop_;
  const BodyLimits limits_;
  mutable std::unique_ptr<TiXmlDocument> document_;
  mutable std::unique_ptr<Outline> outline_;
  mutable std::optional<XmlScan> wholeScan_;
  mutable std::optional<MessageKind> kind_;
  mutable bool reported_ = false;
};

}  // namespace korvu
