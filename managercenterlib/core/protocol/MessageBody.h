#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/XmlReader.h"
#include "core/protocol/ZTMsgCheck.h"

class TiXmlDocument;

namespace korvu {

/// The XML body of one received message, shared by all managers. It is parsed at most once, when
/// the first of them looks inside. A body that cannot be parsed has no elements.
///
/// For one thread.
class MessageBody {
 public:
  explicit MessageBody(std::string_view text);
  ~MessageBody();

  MessageKind kind() const;

  /// The first top-level element with that name, or with any name.
  XmlReader find(const char* name = nullptr) const;
  /// The top-level elements with that name, or all of them.
  XmlElements elements(const char* name = nullptr) const { return {find(name), name}; }

 private:
  const std::string text_;
  mutable std::unique_ptr<TiXmlDocument> document_;
  mutable std::optional<MessageKind> kind_;
};

}  // namespace korvu
