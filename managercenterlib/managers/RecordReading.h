#pragma once

#include <algorithm>
#include <list>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/protocol/MessageBody.h"
#include "core/support/Diagnostic.h"
#include "core/support/Owned.h"
#include "korvu/korvu.h"
#include "platform/BulkMemory.h"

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

/// What one record of a kind takes whatever its text: itself, in the list's one block, and the
/// arrays it always has, each a block of the heap, with what the store takes to keep them.
template <class Record>
inline constexpr std::size_t kFixedRecordBytes = sizeof(Record);
template <>
inline constexpr std::size_t kFixedRecordBytes<ZTMic> =
    sizeof(ZTMic) + platform::heapBytes(kMaxDeviceRegions * sizeof(ZTMicMapRegion)) +
    ArrayStore::bytesPerArray();
template <>
inline constexpr std::size_t kFixedRecordBytes<ZTFire> =
    sizeof(ZTFire) + platform::heapBytes(kMaxDeviceRegions * sizeof(ZTFireRegion)) +
    ArrayStore::bytesPerArray();

/// The tersest element that a server may send for a record: one that carries its id.
inline constexpr std::size_t kTersestElementBytes = sizeof("<a id='0'/>") - 1;

/// What the records of a kind may take for each byte of their body: enough for a list of its
/// tersest elements to be read whole, up to the ceiling.
template <class Record>
std::size_t recordBudgetOf(const MessageBody& body) {
  constexpr std::size_t perByte =
      (kFixedRecordBytes<Record> + kTersestElementBytes - 1) / kTersestElementBytes;
  return body.recordBudget(perByte);
}

/// Reports a body whose records would overspend its budget, and which is therefore dropped whole,
/// as a body that cannot be read is.
void reportOverBudget(std::size_t budget);

/// Runs `read` with what it makes charged to `memory`: false, with the body reported, once that
/// would take more than the budget. Memory that the system refuses is not the budget's doing, even
/// once the budget is overspent, and abandons the body as any other shortage does.
template <class Read>
bool readCharged(BudgetedResource& memory, std::size_t budget, Read&& read) {
  try {
    read();
  } catch (const OverBudget&) {
  }
  if (!memory.isOverspent()) return true;
  reportOverBudget(budget);
  return false;
}

/// Runs `read` with what it makes in `store` charged to the body's budget for records of no fixed
/// size, as readCharged() does: for the texts of a single record.
template <class Read>
bool readInBudget(const MessageBody& body, ArrayStore& store, Read&& read) {
  const std::size_t budget = body.recordBudget();
  store.limitTo(budget);
  return readCharged(store.memory(), budget, std::forward<Read>(read));
}

/// The one road for the children of a list, which every list and first-record handler takes. It
/// shows `visit` each child of the top-level element `list`, with their number, one at a time and
/// never as one tree, and ends on a stop. What `visit` makes from `memory` is charged to the body's
/// `budget`: once that would take more, the walk ends, the body is reported, and the result is
/// false, as for a body without the element. Past the first `most` children, the scan alone has
/// judged them.
template <class Visit>
bool readChildren(const MessageBody& body, const char* list, BudgetedResource& memory,
                  std::size_t budget, Visit&& visit, std::size_t most = SIZE_MAX) {
  memory.limitTo(budget);
  bool found = false;
  const bool read = readCharged(memory, budget, [&] {
    found = body.forEachChild(
        list,
        [&](const XmlReader& child, std::size_t total) {
          return visit(child, total) && !memory.isOverspent();
        },
        most);
  });
  return read && found;
}

/// Nothing, as for a body without the element, when the record and its arrays would take more than
/// the body's record budget, or on a stop, which may have cut the record short.
template <class Record, class... Store>
ParsedRecord<Record> readRecord(const MessageBody& body, const XmlReader& element,
                                RecordReader<Record, Store...> read) {
  if (!element) return std::nullopt;
  Owned<Record> owned;
  const std::size_t budget = recordBudgetOf<Record>(body);
  owned.arrays.limitTo(budget > sizeof(Record) ? budget - sizeof(Record) : 0);
  if (!readCharged(owned.arrays.memory(), budget,
                   [&] { owned.record = readWith(read, element, owned.arrays); }) ||
      element.isStopped())
    return std::nullopt;
  return owned;
}

/// One record for each child of the element `list` that is called `childName`, or for every child.
/// Nothing, as for a body without the element, when the records and their arrays would take more
/// than the body's record budget. A list of more children than the budget has room for, with what
/// each record takes whatever its text, is refused before any record is made.
template <class Record, class... Store>
ParsedList<Record> readList(const MessageBody& body, const char* list,
                            RecordReader<Record, Store...> read, const char* childName = nullptr) {
  OwnedList<Record> owned;
  auto& records = owned.records;
  BudgetedResource& memory = owned.arrays.memory();
  const bool delivered = readChildren(
      body, list, memory, recordBudgetOf<Record>(body),
      [&](const XmlReader& child, std::size_t total) {
        if (childName && child.name() != childName) return true;
        if (records.size() == records.capacity()) {
          if (!childName) {
            if (!memory.affords(total * kFixedRecordBytes<Record>)) {
              memory.refuse();
              return false;
            }
            records.reserve(total);
          } else if (records.capacity() == 0 && memory.affords(total * sizeof(Record))) {
            records.reserve(total);
          } else {
            // Children of other names make no records, and may be what takes the room: then the
            // records grow as they are made, within what is left while the old room is held.
            const std::size_t grown = std::max<std::size_t>(16, 2 * records.capacity());
            records.reserve(std::min(
                {total, grown, std::max(memory.roomFor(sizeof(Record)), records.capacity() + 1)}));
          }
        }
        records.push_back(readWith(read, child, owned.arrays));
        return true;
      });
  if (!delivered) return std::nullopt;
  return owned;
}

/// What the first record of a list is when the list has no children.
enum class WhenEmpty { kNothing, kBlank };

/// The first child of the element `list` as a record, read as the children of a list are, so that
/// a long list never becomes one tree. The scan judges the others, which are not parsed, since a
/// body that cannot be parsed has no records. For an empty list, nothing, or what `read` makes of
/// no element.
template <class Record, class... Store>
ParsedRecord<Record> readFirst(const MessageBody& body, const char* list,
                               RecordReader<Record, Store...> read, WhenEmpty whenEmpty) {
  Owned<Record> owned;
  bool seen = false;
  const bool parsed = readChildren(
      body, list, owned.arrays.memory(), recordBudgetOf<Record>(body),
      [&](const XmlReader& child, std::size_t) {
        owned.record = readWith(read, child, owned.arrays);
        return seen = true;
      },
      1);
  if (!parsed) return std::nullopt;
  if (!seen) {
    if (whenEmpty == WhenEmpty::kNothing) return std::nullopt;
    owned.record = readWith(read, XmlReader(), owned.arrays);
  }
  return owned;
}

/// Entries of a C++ kind, which `read` makes in place from each of the first `most` children of the
/// element `list` as it sees fit, with the list's memory. Nothing, as for a body without the
/// element, when they would take more than the body's record budget.
template <class Record, class Read>
std::optional<OwnedList<Record, std::pmr::list>> readEntries(const MessageBody& body,
                                                             const char* list, Read&& read,
                                                             std::size_t most = SIZE_MAX) {
  OwnedList<Record, std::pmr::list> owned;
  const bool delivered = readChildren(
      body, list, owned.arrays.memory(), recordBudgetOf<Record>(body),
      [&](const XmlReader& child, std::size_t) {
        read(child, owned.records);
        return true;
      },
      most);
  if (!delivered) return std::nullopt;
  return owned;
}

/// The numbers of one attribute of `elements` (0 where it is absent, or only those present), in
/// room that is charged to the store before they are made, and a record's array and count at them.
enum class Absent { kZero, kLeftOut };
inline void attachNumbers(const XmlElements& elements, const char* attribute, ArrayStore& arrays,
                          std::int32_t*& array, std::int32_t& count,
                          Absent absent = Absent::kZero) {
  std::pmr::vector<std::int32_t> numbers = arrays.room<std::int32_t>(elements.size());
  if (arrays.isOverspent()) return;
  for (const XmlReader element : elements) {
    std::int32_t number = 0;
    if (element.read(attribute, number) || absent == Absent::kZero) numbers.push_back(number);
  }
  arrays.attach(std::move(numbers), array, count);
}

/// The regions of a microphone or a fire alarm: always kMaxDeviceRegions entries, since hosts index
/// them by key whatever the count says. `read` gives nothing for an element to skip.
template <class Device, class Region, class Read>
void readDeviceRegions(Device& device, XmlElements elements, const Region& blank, Read read,
                       ArrayStore& arrays) {
  std::pmr::vector<Region> regions = arrays.room<Region>(kMaxDeviceRegions);
  if (arrays.isOverspent()) return;
  regions.assign(kMaxDeviceRegions, blank);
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
