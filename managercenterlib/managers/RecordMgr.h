#pragma once

#include "core/protocol/ZTBaseMgr.h"
#include "managers/RecordReading.h"

namespace korvu {

/// How a kind reports a list element that has no children. Hosts can tell the two apart.
enum class EmptyList { kNull, kArray };

/// A manager that hands host records to a list callback and an item callback.
template <class Record>
class RecordMgr : public ZTBaseMgr {
 public:
  using ListCallback = void (*)(Record* records, unsigned count);
  using ItemCallback = void (*)(Record* record);

  /// A null argument keeps the callback that is set.
  void setCallbacks(ListCallback list, KorvuDeletedCallback deleted, ItemCallback item) {
    listCallback_.setUnlessNull(list);
    deletedCallback_.setUnlessNull(deleted);
    itemCallback_.setUnlessNull(item);
  }

 protected:
  using ZTBaseMgr::ZTBaseMgr;

  /// A missing list is reported as (null, 0).
  void notifyList(ParsedList<Record> list, EmptyList empty) const {
    if (list && !list->records.empty()) {
      notify(listCallback_, list->records.data(), static_cast<unsigned>(list->records.size()));
    } else {
      Record none{};
      notify(listCallback_, list && empty == EmptyList::kArray ? &none : nullptr, 0u);
    }
  }

  void notifyItem(ParsedRecord<Record> item) const {
    if (item) notify(itemCallback_, &item->record);
  }

  /// Keeps the record, in place of `kept`, for as long as a host may hold the pointer that the item
  /// callback receives: until the next record replaces it. Without a record the old one stays.
  void notifyKept(ParsedRecord<Record> item, ParsedRecord<Record>& kept) const {
    if (!item) return;
    kept = std::move(item);
    notify(itemCallback_, &kept->record);
  }

  void notifyEach(ParsedList<Record> list) const {
    if (!list) return;
    for (Record& record : list->records) notify(itemCallback_, &record);
  }

  Callback<ListCallback> listCallback_;
  Callback<ItemCallback> itemCallback_;
};

}  // namespace korvu
