#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <new>

namespace korvu {

/// What a BudgetedResource throws for a request beyond its budget, which is not the system's
/// shortage: that is the system's own std::bad_alloc.
class OverBudget final : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "over budget"; }
};

/// The memory of the records read from one body. Every array, string, list entry and piece of
/// bookkeeping that they need comes from here, so whatever they take is charged where it is
/// allocated, growth included, and nothing can be made past the budget.
///
/// Once a request would take more than is left, the resource is overspent for good: that request
/// and every later one throw OverBudget, and what was read must be dropped whole. Freed memory
/// is given back to the budget. What the records held of the heap at their most is noted as the
/// resource goes (see HeapHeld.h). Not for sharing between threads.
class BudgetedResource final : public std::pmr::memory_resource {
 public:
  explicit BudgetedResource(std::size_t bytes = SIZE_MAX) : left_(bytes) {}
  ~BudgetedResource() override;
  BudgetedResource(const BudgetedResource&) = delete;
  BudgetedResource& operator=(const BudgetedResource&) = delete;

  /// From now on, what is taken counts against `bytes`, less what is held already: overspent if
  /// that is more than `bytes`.
  void limitTo(std::size_t bytes) {
    left_ = bytes >= held_ ? bytes - held_ : (overspent_ = true, 0);
  }

  /// Whether `bytes` more would fit what is left.
  bool affords(std::size_t bytes) const { return !overspent_ && bytes <= left_; }
  std::size_t left() const { return overspent_ ? 0 : left_; }
  /// The most entries of `size` bytes that one block may hold within what is left, charged what
  /// the system gives the block, which is more than its entries.
  std::size_t roomFor(std::size_t size) const;
  std::size_t held() const { return held_; }

  /// Makes it overspent, as a request beyond the budget does, for what is known to be coming.
  void refuse() { overspent_ = true; }
  bool isOverspent() const { return overspent_; }

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  std::size_t left_;
  std::size_t held_ = 0;
  // Of held_, the blocks that the heap would keep once they are freed, now and at the most.
  std::size_t kept_ = 0;
  std::size_t mostKept_ = 0;
  bool overspent_ = false;
};

}  // namespace korvu
