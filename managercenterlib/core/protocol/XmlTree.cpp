#include "core/protocol/XmlTree.h"

#include <algorithm>
#include <memory>

#include "platform/BulkMemory.h"

namespace korvu {
namespace {

// A tree of a few elements takes one small block; a large one, blocks of up to 4 MiB, each in huge
// pages where it fills them.
constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

// The public header gives what a tree's node takes at most beside its names and values: an element
// takes TinyXML's element, its own few bytes and the pool's rounding of the piece.
static_assert(sizeof(PooledElement) + alignof(std::max_align_t) - 1 <= sizeof(TiXmlElement) + 32);

}  // namespace

void* ElementPool::allocate(std::size_t bytes) {
  bytes = roomFor(bytes);
  if (static_cast<std::size_t>(end_ - next_) < bytes) {
    const std::size_t grown = filling_ == 0 ? kFirstBlock : std::min(2 * filling_, kLargestBlock);
    // A piece larger than the next block would be has a block of its own, and the block being
    // filled stays so: the pieces after it need not take a block of twice its size.
    if (bytes > grown) return takeBlock(bytes);
    next_ = takeBlock(grown);
    end_ = next_ + grown;
    filling_ = grown;
  }
  void* const room = next_;
  next_ += bytes;
  return room;
}

char* ElementPool::takeBlock(std::size_t size) {
  blocks_.reserve(blocks_.size() + 1);
  char* const start = static_cast<char*>(platform::allocateBulk(size));
  blocks_.push_back({start, size});
  heapBytes_ += platform::keptOnceFreed(size);
  return start;
}

void ElementPool::release() noexcept {
  for (const Block& block : blocks_) platform::freeBulk(block.start, block.size);
  blocks_.clear();
  next_ = end_ = nullptr;
  filling_ = 0;
  heapBytes_ = 0;
}

}  // namespace korvu
