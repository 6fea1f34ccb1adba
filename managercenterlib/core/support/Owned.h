#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/BulkMemory.h"

namespace korvu {

/// Owns the arrays that plain host records point to. The records stay trivially copyable, and
/// whatever a host does to their pointers inside a callback cannot affect what is freed.
class ArrayStore {
 public:
  /// An address that holds until the store is destroyed, moves included; null for no entries.
  template <class T>
  T* keep(std::vector<T>&& entries) {
    if (entries.empty()) return nullptr;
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
