#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace korvu::test {

/// The heap of a host that grows as a host's does, and leaves much of it free: each growth is made
/// of blocks of one size, every other one of which is freed at once. What is kept lasts as long as
/// this does.
class HostHeap {
 public:
  explicit HostHeap(std::size_t blockBytes) : blockBytes_(blockBytes) {}

  /// Takes again what the growth before left free, as the heap gives that first, and then grows
  /// by `bytes` more.
  void grow(std::size_t bytes) {
    if (!growths_.empty()) {
      for (auto& block : growths_.back()) {
        if (!block) block = std::make_unique<char[]>(blockBytes_);
      }
    }
    auto& blocks = growths_.emplace_back(bytes / blockBytes_);
    for (auto& block : blocks) block = std::make_unique<char[]>(blockBytes_);
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i].reset();
  }

 private:
  const std::size_t blockBytes_;
  std::vector<std::vector<std::unique_ptr<char[]>>> growths_;
};

}  // namespace korvu::test
