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
constexpr std::size_t kAlignment = alignof(std::max_align_t);

}  // namespace

void* ElementPool::allocate(std::size_t bytes) {
  bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  if (static_cast<std::size_t>(end_ - next_) < bytes) {
    const std::size_t grown = blocks_.empty() ? kFirstBlock : 2 * blocks_.back().size;
    const std::size_t size = std::max(bytes, std::min(grown, kLargestBlock));
    blocks_.reserve(blocks_.size() + 1);
    char* const start = static_cast<char*>(platform::allocateBulk(size));
    blocks_.push_back({start, size});
    heapBytes_ += platform::keptOnceFreed(size);
    next_ = start;
    end_ = start + size;
  }
  void* const room = next_;
  next_ += bytes;
  return room;
}

void ElementPool::release() noexcept {
  for (const Block& block : blocks_) platform::freeBulk(block.start, block.size);
  blocks_.clear();
  next_ = end_ = nullptr;
  heapBytes_ = 0;
}

}  // namespace korvu
