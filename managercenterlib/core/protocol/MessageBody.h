#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "core/protocol/XmlReader.h"
#include "core/protocol/ZTMsgCheck.h"

class TiXmlDocument;

namespace korvu {

/// The XML body of one received message, shared by all managers. It is parsed at most once, when
/// the first of them looks inside. A body that cannot be parsed has no elements.
///
/// For one thread. The text, and `stop`, must outlive it.
class MessageBody {
 public:
  /// Once `stop` is set, a visit of children ends before the next child.
  explicit MessageBody(std::string_view text, const std::atomic<bool>* stop = nullptr);
  ~MessageBody();

  /// A long body is not parsed whole for its kind: its children are left for forEachChild().
  MessageKind kind() const;

  /// The name of the first top-level element. Like kind(), it leaves a long body unparsed.
  std::string_view firstName() const;

  /// The first top-level element with that name, or with any name.
  XmlReader find(const char* name = nullptr) const;
  /// The top-level elements with that name, or all of them.
  XmlElements elements(const char* name = nullptr) const { return {find(name), name}; }

  /// Shows `visit` the child elements of the top-level element `list`, each with their total
  /// number, until it gives false. False when it did, when there is no such element, when the body
  /// cannot be parsed, or on a stop; what `visit` has seen by then is void.
  ///
  /// If the body has not been parsed yet, the children are parsed one at a time. The tree of a long
  /// list takes ten times the memory of its text, and getting that memory is most of the work.
  using Visit = std::function<bool(const XmlReader& child, std::size_t total)>;
  bool forEachChild(const char* list, const Visit& visit) const;

 private:
  struct Outline;
  /// The body without the children of its first element, which holds every top-level element.
  const Outline& outline() const;
  bool isStopped() const { return stop_ && *stop_; }
  /// The first top-level element, from the outline for a long body that is not parsed yet.
  XmlReader topLevel() const;

  const std::string_view text_;
  const std::atomic<bool>* const stop_;
  mutable std::unique_ptr<TiXmlDocument> document_;
  mutable std::unique_ptr<Outline> outline_;
  mutable std::optional<MessageKind> kind_;
};

}  // namespace korvu
