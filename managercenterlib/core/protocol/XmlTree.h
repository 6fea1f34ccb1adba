#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace korvu {

/// Room for the elements of one tree, taken in blocks that grow as the tree does and let go all at
/// once. A tree of a million elements is then let go in a few blocks rather than a million, and a
/// block of a megabyte or more, mapped by itself, goes straight back to the system.
class ElementPool {
 public:
  ElementPool() = default;
  ElementPool(const ElementPool&) = delete;
  ElementPool& operator=(const ElementPool&) = delete;
  ~ElementPool() { release(); }

  /// Room for at least `bytes`, and for roomFor(bytes) in fact.
  void* allocate(std::size_t bytes);
  static constexpr std::size_t roomFor(std::size_t bytes) {
    return (bytes + kAlignment - 1) / kAlignment * kAlignment;
  }
  /// Every block goes, with whatever lies in it.
  void release() noexcept;
  /// What the blocks hold of the heap, which keeps those among others once they are freed.
  std::size_t heapBytes() const { return heapBytes_; }

 private:
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  struct Block {
    char* start;
    std::size_t size;
  };
  char* takeBlock(std::size_t size);

  std::vector<Block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t filling_ = 0;  ///< The size of the block that next_ lies in.
  std::size_t heapBytes_ = 0;
};

/// An attribute of a PooledElement, in one piece of the element's pool with its name and value,
/// which follow it there. TinyXML's own would take three blocks of the heap, each freed by itself,
/// and the pages that they lay in given back only as the thread that freed them ended: a stop would
/// wait for all of that.
class PooledAttribute {
 public:
  std::string_view name() const { return {text(), nameSize_}; }
  /// As TinyXML would hold it, decoded; a NUL follows it.
  std::string_view value() const { return {text() + nameSize_, size_}; }
  const PooledAttribute* next() const { return next_; }
  PooledAttribute* next() { return next_; }

  /// Gives it the value that `make` makes at the address that it is given, with room there for
  /// `most` bytes, and gives the bytes made. False, with the value as it was, when its room holds
  /// less.
  template <class Make>
  bool remake(std::size_t most, Make make) {
    if (most >= room_) return false;
    char* const value = text() + nameSize_;
    size_ = static_cast<std::uint32_t>(make(value));
    value[size_] = '\0';
    return true;
  }

 private:
  friend class PooledElement;

  char* text() { return reinterpret_cast<char*>(this + 1); }
  const char* text() const { return reinterpret_cast<const char*>(this + 1); }

  PooledAttribute* next_ = nullptr;
  // A frame holds less than 4 GiB.
  std::uint32_t nameSize_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t room_ = 0;  ///< For the value and its NUL.
};

/// An element in one piece of a pool with its name, which follows it there, and its attributes in
/// pieces of their own. TinyXML deletes each node that it holds, which for one of these frees
/// nothing: the pool lets the room go once the tree is gone. TinyXML's own name and attributes are
/// left empty. Each takes no more of the pool than TinyXML's element and 32 bytes beside its name.
class PooledElement final : public TiXmlElement {
 public:
  static PooledElement* make(ElementPool& pool, std::string_view name) {
    char* const start = static_cast<char*>(pool.allocate(sizeof(PooledElement) + name.size()));
    name.copy(start + sizeof(PooledElement), name.size());
    return new (start) PooledElement(name.size());
  }

  static void operator delete(void*) noexcept {}

  std::string_view name() const { return {reinterpret_cast<const char*>(this + 1), nameSize_}; }

  const PooledAttribute* firstAttribute() const { return first_; }
  PooledAttribute* firstAttribute() { return first_; }
  /// The attribute of that name, or null.
  const PooledAttribute* attribute(std::string_view name) const {
    const PooledAttribute* found = first_;
    while (found && found->name() != name) found = found->next_;
    return found;
  }

  /// Adds an attribute after `last`, the last so far, or as the first for null, and gives it. Its
  /// value is made as PooledAttribute::remake() makes it. The name is not looked for among the
  /// others.
  template <class Make>
  PooledAttribute* addAttribute(ElementPool& pool, PooledAttribute* last, std::string_view name,
                                std::size_t most, Make make) {
    // The value has what the pool rounds its piece up to as well, so that longer values may
    // replace it.
    const std::size_t before = sizeof(PooledAttribute) + name.size();
    const std::size_t room = ElementPool::roomFor(before + most + 1);
    char* const start = static_cast<char*>(pool.allocate(room));
    auto* const made = new (start) PooledAttribute;
    name.copy(made->text(), name.size());
    made->nameSize_ = static_cast<std::uint32_t>(name.size());
    made->room_ = static_cast<std::uint32_t>(room - before);
    made->remake(most, make);
    (last ? last->next_ : first_) = made;
    return made;
  }

 private:
  explicit PooledElement(std::size_t nameSize)
      : TiXmlElement(std::string()), nameSize_(static_cast<std::uint32_t>(nameSize)) {}

  PooledAttribute* first_ = nullptr;
  std::uint32_t nameSize_;
};

/// What lies in a tree that buildXmlTree() made: every element is a PooledElement.
inline const PooledElement* pooled(const TiXmlElement* element) {
  return static_cast<const PooledElement*>(element);
}
inline PooledElement* pooled(TiXmlElement* element) { return static_cast<PooledElement*>(element); }

/// A document whose elements are pooled: what buildXmlTree() makes.
class XmlTree final : public TiXmlDocument {
 public:
  XmlTree() = default;
  XmlTree(const XmlTree&) = delete;
  XmlTree& operator=(const XmlTree&) = delete;
  // The nodes go before the room that they lie in.
  ~XmlTree() override { Clear(); }

  /// Every node goes, and their room with them.
  void clear() noexcept {
    Clear();
    pool_.release();
  }

  ElementPool& pool() { return pool_; }

 private:
  ElementPool pool_;
};

}  // namespace korvu
