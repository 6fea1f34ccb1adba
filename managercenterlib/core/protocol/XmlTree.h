#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <string>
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

  void* allocate(std::size_t bytes);
  /// Every block goes, with whatever lies in it.
  void release() noexcept;
  /// What the blocks hold of the heap, which keeps those among others once they are freed.
  std::size_t heapBytes() const { return heapBytes_; }

 private:
  struct Block {
    char* start;
    std::size_t size;
  };
  std::vector<Block> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t heapBytes_ = 0;
};

/// An element whose room is a pool's. TinyXML deletes each node that it holds, which for one of
/// these frees nothing: the pool lets the room go once the tree is gone.
class PooledElement final : public TiXmlElement {
 public:
  explicit PooledElement(const std::string& name) : TiXmlElement(name) {}

  static void* operator new(std::size_t bytes, ElementPool& pool) { return pool.allocate(bytes); }
  static void operator delete(void*) noexcept {}
  static void operator delete(void*, ElementPool&) noexcept {}
};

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
