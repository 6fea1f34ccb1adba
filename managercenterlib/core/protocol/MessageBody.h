#pragma once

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
/// For one thread. The text must outlive it.
class MessageBody {
 public:
  explicit MessageBody(std::string_view text);
  ~MessageBody();

  MessageKind kind() const;

  /// The first top-level element with that name, or with any name.
  XmlReader find(const char* name = nullptr) const;
  /// The top-level elements with that name, or all of them.
  XmlElements elements(const char* name = nullptr) const { return {find(name), name}; }

  /// Shows `visit` the child elements of the top-level element `list`, each with their total
  /// number. False when there is no such element, or the body cannot be parsed; what `visit` has
  /// seen by then is void.
  ///
  /// If the body has not been parsed yet, the children are parsed one at a time. The tree of a long
  /// list takes ten times the memory of its text, and getting that memory is most of the work.
  using Visit = std::function<void(const XmlReader& child, std::size_t total)>;
  bool forEachChild(const char* list, const Visit& visit) const;

 private:
  const std::string_view text_;
  mutable std::unique_ptr<TiXmlDocument> document_;
  mutable std::optional<MessageKind> kind_;
};

}  // namespace korvu
