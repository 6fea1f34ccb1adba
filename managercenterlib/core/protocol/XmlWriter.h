#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/support/Owned.h"
#include "core/support/Text.h"

class TiXmlElement;

namespace korvu {

/// One element of a body that is being written. Attributes come out in the order they go in.
class XmlWriter {
 public:
  /// Starts a body with its root element.
  explicit XmlWriter(const char* rootName);

  /// The low 32 bits, as a signed decimal.
  template <std::integral T>
  XmlWriter& write(const char* name, T value) {
    return writeText(name, std::to_string(static_cast<std::int32_t>(value)));
  }

  /// A record's text field, read no further than its width.
  template <std::size_t N>
  XmlWriter& write(const char* name, const char (&field)[N]) {
    return writeText(name, fieldText(field));
  }

  XmlWriter& writeText(const char* name, std::string_view text);

  XmlWriter addChild(const char* name);

  /// One child for each id, with the id as its only attribute.
  void addIds(const char* childName, const char* attribute, std::span<const std::int32_t> ids);

  /// The entries of a host's array. A null array with a positive count refuses the body.
  template <class T>
  std::span<const T> requireEntries(const T* array, std::int32_t count) {
    if (isMissingArray(array, count)) refuse();
    return entriesOf(array, count);
  }

  /// Marks the body as one that must not be sent.
  void refuse();

  /// The whole body on one line, declaration first; empty when it was refused.
  std::string print() const;

 private:
  struct Body;

  std::shared_ptr<Body> body_;
  TiXmlElement* element_;
};

}  // namespace korvu
