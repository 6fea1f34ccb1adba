#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BulkMemory.h"

namespace korvu {

/// The most that the records read from one body may take, with the arrays they own. A server
/// could otherwise have a few bytes of body cost hundreds in records, and the host its memory.
inline constexpr std::size_t kRecordBudget = std::size_t{256} << 20;

/// Counts bytes against a limit, for the records read from one body.
class ByteBudget {
 public:
  /// From now on, what is spent counts against `bytes`.
  void limitTo(std::size_t bytes) { left_ = bytes; }

  /// False, from now on, once `bytes` would overspend the limit.
  bool spend(std::size_t bytes) {
    if (overspent_ || bytes > left_) return !(overspent_ = true);
    left_ -= bytes;
    return true;
  }
  /// Whether `count` entries of `T` would fit what is left, before they are made.
  template <class T>
  bool affords(std::size_t count) const {
    return !overspent_ && count <= left_ / sizeof(T);
  }
  bool isOverspent() const { return overspent_; }

 private:
  std::size_t left_ = SIZE_MAX;
  bool overspent_ = false;
};

/// Owns the arrays that plain host records point to. The records stay trivially copyable, and
/// whatever a host does to their pointers inside a callback cannot affect what is freed.
///
/// What it keeps counts against its budget, which has no limit unless it is given one. Once that
/// is overspent, what was read must be dropped whole.
class ArrayStore : public ByteBudget {
 public:
  /// An address that holds until the store is destroyed, moves included; null for no entries, or
  /// for entries that overspend the budget.
  template <class T>
  T* keep(std::vector<T>&& entries) {
    if (entries.empty() || !spend(entries.size() * sizeof(T))) return nullptr;
    const auto array = std::make_shared<std::vector<T>>(std::move(entries));
    arrays_.push_back(array);
    return array->data();
  }

  /// Keeps `entries` and points a record's array and count at them.
  template <class T>
  void attach(std::vector<T>&& entries, T*& array, std::int32_t& count) {
    count = static_cast<std::int32_t>(entries.size());
    array = keep(std::move(entries));
  }

  /// Points a record's array at a copy of the entries that it has now.
  template <class T>
  void duplicate(T*& array, std::int32_t& count) {
    const std::int32_t entries = array ? std::max(count, 0) : 0;
    attach(std::vector<T>(array, array + entries), array, count);
  }

 private:
  std::vector<std::shared_ptr<void>> arrays_;
};

/// A host record together with the arrays it points to.
template <class Record>
struct Owned {
  Record record{};
  ArrayStore arrays;
};

/// Host records in one array, together with the arrays they point to.
template <class Record>
struct OwnedList {
  std::vector<Record, platform::BulkAllocator<Record>> records;
  ArrayStore arrays;
};

/// A host's array and count. A negative count, or a null array, has no entries.
template <class T>
std::span<const T> entriesOf(const T* array, std::int32_t count) {
  return {array, static_cast<std::size_t>(array ? std::max(count, 0) : 0)};
}

/// True when a host's count promises entries that its pointer cannot have.
inline bool isMissingArray(const void* array, std::int64_t count) { return !array && count > 0; }

}  // namespace korvu
