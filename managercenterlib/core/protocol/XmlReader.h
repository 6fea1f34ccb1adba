#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/Text.h"

namespace korvu {

class PooledElement;
class XmlElements;

/// One element of a received body, or none. The rules for numbers and texts live here.
///
/// Every read leaves its field alone, and returns false, when the attribute or the element itself
/// is absent.
///
/// It carries the stop of the body that it came from, and so do the elements reached from it: once
/// that is set, a walk of elements ends and a text's mending ends where they stand, so that no
/// record of any size holds the thread. What is read from then on is void.
class XmlReader {
 public:
  explicit XmlReader(const PooledElement* element = nullptr,
                     const std::atomic<bool>* stop = nullptr)
      : element_(element), stop_(stop) {}

  explicit operator bool() const { return element_ != nullptr; }
  std::string_view name() const;

  /// Whether the body's reading has been asked to stop.
  bool isStopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }
  /// The flag itself, for a long copy of what was read.
  const std::atomic<bool>* stop() const { return stop_; }

  /// Null when absent, and as the server sent it: what a host receives is read by read() instead.
  const char* attribute(const char* name) const;
  /// The attribute as the server sent it, or empty when it is absent: for comparing with a word of
  /// plain ASCII, which it equals exactly when the text that a host would receive does, without
  /// making that text.
  std::string_view word(const char* name) const;

  /// A signed 32-bit decimal. A narrower field keeps its low bits; a wider one keeps its sign.
  template <std::integral T>
  bool read(const char* name, T& field) const {
    const char* text = attribute(name);
    if (text) field = static_cast<T>(parseInt(text, stop_));
    return text != nullptr;
  }

  /// A text as a host may receive it, valid UTF-8 whatever the server sent, cut to what the field
  /// holds beside its terminator.
  bool read(const char* name, std::span<char> field) const;
  /// The same, whole, mended straight into the field's own memory.
  bool read(const char* name, std::string& field) const;
  bool read(const char* name, std::pmr::string& field) const;

  bool readInt64(const char* name, std::int64_t& field) const;
  /// 1 for any number but 0.
  bool readFlag(const char* name, std::uint8_t& field) const;
  /// One of the status bits, else 0.
  bool readStatus(const char* name, std::int32_t& field) const;

  /// The first child element with that name, or with any name.
  XmlReader child(const char* name = nullptr) const;
  /// The child elements with that name, or all of them.
  XmlElements children(const char* name = nullptr) const;
  /// This element and all that follow it, whatever their names.
  XmlElements andFollowing() const;

 private:
  friend class XmlElements;

  const PooledElement* element_;
  const std::atomic<bool>* stop_;
};

/// Sibling elements in document order. Comments and text between them are skipped. On a stop, they
/// end.
class XmlElements {
 public:
  struct Iterator {
    XmlReader operator*() const { return XmlReader(element, stop); }
    Iterator& operator++();
    bool operator==(const Iterator& other) const { return element == other.element; }

    const PooledElement* element;
    const char* name;
    const std::atomic<bool>* stop;
  };

  /// From `first` on, those called `name`; all of them for a null name.
  XmlElements(XmlReader first, const char* name) : first_{first.element_, name, first.stop_} {}

  Iterator begin() const { return first_; }
  Iterator end() const { return {}; }
  std::size_t size() const;

  /// One attribute of every element as a number; 0 where it is absent. They are added to `values`,
  /// which may have been given room for them.
  std::vector<std::int32_t> numbers(const char* attribute,
                                    std::vector<std::int32_t> values = {}) const;

 private:
  Iterator first_;
};

}  // namespace korvu
