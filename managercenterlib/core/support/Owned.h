#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BulkMemory.h"

namespace korvu {

/// What the records read from one body may take, with the arrays they own: in proportion to the
/// body, since a few bytes of text can make hundreds of bytes of record. A lawful body needs far
/// less: a fire list with two regions to each alarm takes 77 times its size, a terminal list 3.
struct RecordBudget {
  std::size_t floor = std::size_t{16} << 20;
  std::size_t perByte = 256;
  std::size_t ceiling = std::size_t{256} << 20;

  std::size_t forBody(std::size_t bytes) const {
    return std::min(ceiling,
                    std::max(floor, bytes > ceiling / perByte ? ceiling : bytes * perByte));
  }
};

/// A host's array and count. A negative count, or a null array, has no entries.
template <class T>
std::span<const T> entriesOf(const T* array, std::int32_t count) {
  return {array, static_cast<std::size_t>(array ? std::max(count, 0) : 0)};
}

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
  /// Gives back what was spent on memory that has been freed.
  void refund(std::size_t bytes) { left_ += bytes; }
  /// Whether `count` entries of `T` would fit what is left, before they are made.
  template <class T>
  bool affords(std::size_t count) const {
    return !overspent_ && count <= left_ / sizeof(T);
  }
  /// How many entries of `T` would fit what is left.
  template <class T>
  std::size_t affordable() const {
    return overspent_ ? 0 : left_ / sizeof(T);
  }
  /// Spends on `count` entries of `T`, before they are made; false as spend() is.
  template <class T>
  bool spendOn(std::size_t count) {
    if (!affords<T>(count)) return !(overspent_ = true);
    left_ -= count * sizeof(T);
    return true;
  }
  bool isOverspent() const { return overspent_; }

 private:
  std::size_t left_ = SIZE_MAX;
  bool overspent_ = false;
};

/// Owns the arrays that plain host records point to. The records stay trivially copyable, and
/// whatever a host does to their pointers inside a callback cannot affect what is freed.
///
/// Each array is charged to its budget before it is made, in room(); the budget has no limit
/// unless it is given one. Once that is overspent, what was read must be dropped whole.
class ArrayStore : public ByteBudget {
 public:
  /// An empty vector with room for `count` entries, charged to the budget; one without room once
  /// that is overspent. It must not grow beyond that room.
  template <class T>
  std::vector<T> room(std::size_t count) {
    std::vector<T> entries;
    if (spendOn<T>(count)) entries.reserve(count);
    return entries;
  }

  /// An address that holds until the store is destroyed, moves included; null for no entries, or
  /// once the budget is overspent. The entries come from room().
  template <class T>
  T* keep(std::vector<T>&& entries) {
    if (entries.empty() || isOverspent()) return nullptr;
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
    const auto entries = entriesOf(array, count);
    std::vector<T> copy = room<T>(entries.size());
    if (!isOverspent()) copy.assign(entries.begin(), entries.end());
    attach(std::move(copy), array, count);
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

/// True when a host's count promises entries that its pointer cannot have.
inline bool isMissingArray(const void* array, std::int64_t count) { return !array && count > 0; }

}  // namespace korvu
