#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/protocol/MessageBody.h"
#include "core/support/Diagnostic.h"
#include "core/support/Owned.h"
#include "korvu/korvu.h"

// A kind supplies one function from an element to a record: `Record read(const XmlReader&)`, with a
// further `ArrayStore&` if the record points to arrays. Lists and single records are read with it.

namespace korvu {

/// Nothing when the body lacks the element.
template <class Record>
using ParsedRecord = std::optional<Owned<Record>>;

/// Nothing when the body lacks the list element, which is not the same as an empty list.
template <class Record>
using ParsedList = std::optional<OwnedList<Record>>;

template <class Record, class... Store>
using RecordReader = Record (*)(const XmlReader&, Store&...);

template <class Record, class... Store>
Record readWith(RecordReader<Record, Store...> read, const XmlReader& element, ArrayStore& arrays) {
  if constexpr (sizeof...(Store) == 0) {
    return read(element);
  } else {
    return read(element, arrays);
  }
}

/// What one entry of a std::list takes.
template <class Entry>
inline constexpr std::size_t kListEntryBytes = sizeof(Entry) + 2 * sizeof(void*);

/// Reports a body whose records would overspend kRecordBudget, and which is therefore dropped
/// whole, as a body that cannot be read is.
void reportOverBudget() noexcept;

/// Nothing, as for a body without the element, when the record and its arrays would take more than
/// kRecordBudget.
template <class Record, class... Store>
ParsedRecord<Record> readRecord(const XmlReader& element, RecordReader<Record, Store...> read) {
  if (!element) return std::nullopt;
  Owned<Record> owned;
  owned.arrays.limitTo(kRecordBudget - sizeof(Record));
  owned.record = readWith(read, element, owned.arrays);
  if (!owned.arrays.isOverspent()) return owned;
  reportOverBudget();
  return std::nullopt;
}

/// One record for each child of the element `list` that is called `childName`, or for every child.
/// Nothing, as for a body without the element, when the records and their arrays would take more
/// than kRecordBudget; a list of more children than the budget has room for is not read at all.
template <class Record, class... Store>
ParsedList<Record> readList(const MessageBody& body, const char* list,
                            RecordReader<Record, Store...> read, const char* childName = nullptr) {
  OwnedList<Record> owned;
  ArrayStore& budget = owned.arrays;
  budget.limitTo(kRecordBudget);
  const bool found = body.forEachChild(list, [&](const XmlReader& child, std::size_t total) {
    if (owned.records.capacity() == 0) {
      // Children of other names make no records, and may be what takes the room.
      if (budget.affords<Record>(total)) {
        owned.records.reserve(total);
      } else if (!childName) {
        return budget.spend(total * sizeof(Record));
      }
    }
    if (childName && child.name() != childName) return true;
    if (!budget.spend(sizeof(Record))) return false;
    owned.records.push_back(readWith(read, child, owned.arrays));
    return !budget.isOverspent();
  });
  if (budget.isOverspent()) reportOverBudget();
  if (!found) return std::nullopt;
  return owned;
}

/// The regions of a microphone or a fire alarm: always kMaxDeviceRegions entries, since hosts index
/// them by key whatever the count says. `read` gives nothing for an element to skip.
template <class Device, class Region, class Read>
void readDeviceRegions(Device& device, XmlElements elements, const Region& blank, Read read,
                       ArrayStore& arrays) {
  std::vector<Region> regions(kMaxDeviceRegions, blank);
  for (const XmlReader element : elements) {
    const std::optional<Region> region = read(element);
    if (!region) continue;
    if (device.regionCount == kMaxDeviceRegions) {
      static constinit LimitedPrinter printer;
      printer.print("device " + std::to_string(device.head.id) +
                    " has more than 16 regions; the rest are left out");
      break;
    }
    regions[static_cast<std::size_t>(device.regionCount++)] = *region;
  }
  device.regions = arrays.keep(std::move(regions));
}

/// The regions that a host's microphone or fire alarm holds.
template <class Device>
auto deviceRegions(const Device& device) {
  return entriesOf(device.regions, std::min<std::int32_t>(device.regionCount, kMaxDeviceRegions));
}

/// What every device but a terminal carries of its head.
inline void readDeviceHead(const XmlReader& element, ZTBaseTerminal& head) {
  element.read("id", head.id);
  element.read("name", head.name);
  element.read("ip", head.ip);
  element.readStatus("status", head.status);
}

}  // namespace korvu
