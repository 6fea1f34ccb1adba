#pragma once

#include <tinyxml.h>

#include <cstddef>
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

/// An attribute of a PooledElement, in the element's pool beside its name and value. TinyXML's own
/// would take three blocks of the heap, each freed by itself, and the pages that they lay in given
/// back only as the thread that freed them ended: a stop would wait for all of that.
class PooledAttribute {
 public:
  std::string_view name() const { return name_; }
  /// As TinyXML would hold it, decoded; a NUL follows it.
  std::string_view value() const { return {value_, size_}; }
  const PooledAttribute* next() const { return next_; }
  PooledAttribute* next() { return next_; }

  /// Gives it the value that `make` makes at the address that it is given, with room there for
  /// `most` bytes, and gives the bytes made. False, with the value as it was, when its room holds
  /// less.
  template <class Make>
  bool remake(std::size_t most, Make make) {
    if (most >= room_) return false;
    size_ = make(value_);
    value_[size_] = '\0';
    return true;
  }

 private:
  friend class PooledElement;

  std::string_view name_;
  char* value_ = nullptr;
  std::size_t size_ = 0;
  std::size_t room_ = 0;  ///< For the value and its NUL.
  PooledAttribute* next_ = nullptr;
};

/// An element whose room is a pool's, and its name's and attributes' too. TinyXML deletes each node
/// that it holds, which for one of these frees nothing: the pool lets the room go once the tree is
/// gone. TinyXML's own name and attributes are left empty.
class PooledElement : public TiXmlElement {
 public:
  /// Its name stays where it is for as long as the element; TinyXML's own is left empty.
  explicit PooledElement(std::string_view name) : TiXmlElement(std::string()), name_(name) {}

  /// One whose name lies in `pool` too.
  static PooledElement* make(ElementPool& pool, std::string_view name) {
    char* const text = static_cast<char*>(pool.allocate(name.size()));
    name.copy(text, name.size());
    return new (pool) PooledElement(std::string_view(text, name.size()));
  }

  std::string_view name() const { return name_; }

  static void* operator new(std::size_t bytes, ElementPool& pool) { return pool.allocate(bytes); }
  static void operator delete(void*) noexcept {}
  static void operator delete(void*, ElementPool&) noexcept {}

  const PooledAttribute* firstAttribute() const { return first_; }
  PooledAttribute* firstAttribute() { return first_; }
  /// The attribute of that name, or null.
  const PooledAttribute* attribute(std::string_view name) const {
    const PooledAttribute* found = first_;
    while (found && found->name_ != name) found = found->next_;
    return found;
  }

  /// Adds an attribute as the last, as PooledAttribute::remake() makes its value. The name is not
  /// looked for among the others.
  template <class Make>
  void addAttribute(ElementPool& pool, std::string_view name, std::size_t most, Make make) {
    // The head, the name and its NUL, and the value and its NUL, in one piece of the pool. The
    // value has what the pool rounds up to as well, so that longer values may replace it.
    const std::size_t before = sizeof(PooledAttribute) + name.size() + 1;
    const std::size_t room = ElementPool::roomFor(before + most + 1);
    char* const start = static_cast<char*>(pool.allocate(room));
    auto* const made = new (start) PooledAttribute;
    char* const text = start + sizeof(PooledAttribute);
    text[name.copy(text, name.size())] = '\0';
    made->name_ = std::string_view(text, name.size());
    made->value_ = start + before;
    made->room_ = room - before;
    made->remake(most, make);
    (last_ ? last_->next_ : first_) = made;
    last_ = made;
  }

 private:
  std::string_view name_;
  PooledAttribute* first_ = nullptr;
  PooledAttribute* last_ = nullptr;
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
