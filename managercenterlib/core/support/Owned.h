#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <vector>

#include "core/support/BudgetedResource.h"
#include "platform/BulkMemory.h"

namespace korvu {

/// What the records read from one body may take, with the arrays they own: in proportion to the
/// body, since a few bytes of text can make hundreds of bytes of record. A lawful body needs far
/// less: a fire list with two regions to each alarm takes 77 times its size, a terminal list 3.
///
/// A kind whose records take more than `perByte` times its tersest lawful element gets that
/// many times instead, so that a list of such elements is read whole up to the ceiling.
struct RecordBudget {
  std::size_t floor = std::size_t{16} << 20;
  std::size_t perByte = 256;
  std::size_t ceiling = std::size_t{256} << 20;

  /// At least `floor`, at most `ceiling` (which wins), and otherwise the larger of `perByte` and
  /// `kindPerByte` times `bytes`.
  std::size_t forBody(std::size_t bytes, std::size_t kindPerByte = 0) const {
    const std::size_t factor = std::max(perByte, kindPerByte);
    const std::size_t proportional =
        factor != 0 && bytes > ceiling / factor ? ceiling : bytes * factor;
    return std::min(ceiling, std::max(floor, proportional));
  }
};

/// A host's array and count. A negative count, or a null array, has no entries.
template <class T>
std::span<const T> entriesOf(const T* array, std::int32_t count) {
  return {array, static_cast<std::size_t>(array ? std::max(count, 0) : 0)};
}

/// Owns the arrays that plain host records point to, and the memory they come from. The records
/// stay trivially copyable, and whatever a host does to their pointers inside a callback cannot
/// affect what is freed.
///
/// Everything is taken from one BudgetedResource, which has no limit unless it is given one: room
/// and growth alike are charged as they are allocated. Once that is overspent, what was read must
/// be dropped whole. Moves keep every address.
class ArrayStore {
 public:
  ArrayStore() : state_(std::make_unique<State>()) {}

  /// From now on, what is taken counts against `bytes`.
  void limitTo(std::size_t bytes) { state_->memory.limitTo(bytes); }
  bool isOverspent() const { return state_->memory.isOverspent(); }
  BudgetedResource& memory() const { return state_->memory; }
  std::pmr::polymorphic_allocator<> allocator() const { return &state_->memory; }

  /// An empty vector with room for `count` entries, charged to the budget; one without room once
  /// that is overspent. Whatever it grows by is charged too.
  template <class T>
  std::pmr::vector<T> room(std::size_t count) {
    std::pmr::vector<T> entries(allocator());
    if (count != 0 && (count > memory().left() / sizeof(T) ||
                       !memory().affords(platform::bulkBytes(count * sizeof(T))))) {
      memory().refuse();
    } else {
      entries.reserve(count);
    }
    return entries;
  }

  /// An address that holds until the store is destroyed, moves included; null for no entries, or
  /// once the budget is overspent. The entries come from room().
  template <class T>
  T* keep(std::pmr::vector<T>&& entries) {
    if (entries.empty() || isOverspent()) return nullptr;
    State& state = *state_;
    // Its place first, so that nothing made is lost if there is no room for the place.
    state.kept.push_back(nullptr);
    auto* const kept = state.allocator().template new_object<KeptVector<T>>(std::move(entries));
    state.kept.back() = kept;
    return kept->entries.data();
  }

  /// What the store itself takes for each kept array, beside its entries: the holder, as the heap
  /// holds it, and its place in a list of places that doubles as it grows, with the old room held
  /// while it does.
  static constexpr std::size_t bytesPerArray() {
    return platform::heapBytes(sizeof(KeptVector<char>)) + 3 * sizeof(Kept*);
  }

  /// Keeps `entries` and points a record's array and count at them.
  template <class T>
  void attach(std::pmr::vector<T>&& entries, T*& array, std::int32_t& count) {
    count = static_cast<std::int32_t>(entries.size());
    array = keep(std::move(entries));
    if (!array) count = 0;
  }

  /// Points a record's array at a copy of the entries that it has now.
  template <class T>
  void duplicate(T*& array, std::int32_t& count) {
    const auto entries = entriesOf(array, count);
    std::pmr::vector<T> copy = room<T>(entries.size());
    if (!isOverspent()) copy.assign(entries.begin(), entries.end());
    attach(std::move(copy), array, count);
  }

 private:
  struct Kept {
    virtual void destroy(std::pmr::polymorphic_allocator<> allocator) noexcept = 0;

   protected:
    ~Kept() = default;
  };
  template <class T>
  struct KeptVector final : Kept {
    explicit KeptVector(std::pmr::vector<T>&& kept) : entries(std::move(kept)) {}
    void destroy(std::pmr::polymorphic_allocator<> allocator) noexcept override {
      allocator.delete_object(this);
    }
    std::pmr::vector<T> entries;
  };
  struct State {
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
      for (Kept* array : kept) {
        if (array) array->destroy(allocator());
      }
    }
    std::pmr::polymorphic_allocator<> allocator() { return &memory; }

    BudgetedResource memory;  // First, so that it outlives all that it gave.
    std::pmr::vector<Kept*> kept{&memory};
  };

  std::unique_ptr<State> state_;
};

/// A host record together with the arrays it points to.
template <class Record>
struct Owned {
  Record record{};
  ArrayStore arrays;
};

/// Records in one container, with the arrays that they point to and all that they allocate, from
/// one store: host records in an array, or records of a C++ kind, which allocate for themselves,
/// in a vector or a list. A record is made in place, with the container's memory; one made with
/// other memory would be copied into it.
///
/// A record of a C++ kind is made, copied or moved with the memory that it is given, so that a
/// vector of them that grows moves each within its memory. A move that names no memory takes the
/// default memory, moving what is in it already and copying the rest: a record moved out of the
/// container needs nothing of the container's memory, which goes with it. Since such a move may
/// throw, a vector would copy rather than move a record that could be copied without naming memory,
/// so there is no such copy.
template <class Record, template <class> class Records = std::pmr::vector>
struct OwnedList {
  OwnedList() = default;
  OwnedList(OwnedList&&) noexcept = default;
  /// The records go before the store that their memory came from.
  OwnedList& operator=(OwnedList&& other) noexcept {
    if (this != &other) {
      std::destroy_at(this);
      std::construct_at(this, std::move(other));
    }
    return *this;
  }

  ArrayStore arrays;  // First, so that it outlives the records.
  Records<Record> records{arrays.allocator()};
};

/// True when a host's count promises entries that its pointer cannot have.
inline bool isMissingArray(const void* array, std::int64_t count) { return !array && count > 0; }

}  // namespace korvu
