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

/// What a string takes beside itself: short ones are held inside.
inline std::size_t heapOf(const std::string& text) {
  return text.capacity() > std::string().capacity() ? text.capacity() + 1 : 0;
}

/// What one entry of a std::list takes.
template <class Entry>
inline constexpr std::size_t kListEntryBytes = sizeof(Entry) + 2 * sizeof(void*);

/// Reports a body whose records would overspend its budget, and which is therefore dropped whole,
/// as a body that cannot be read is.
void reportOverBudget(std::size_t budget);

/// Nothing, as for a body without the element, when the record and its arrays would take more than
/// the body's record budget.
template <class Record, class... Store>
ParsedRecord<Record> readRecord(const MessageBody& body, const XmlReader& element,
                                RecordReader<Record, Store...> read) {
  if (!element) return std::nullopt;
  Owned<Record> owned;
  owned.arrays.limitTo(body.recordBudget() - sizeof(Record));
  owned.record = readWith(read, element, owned.arrays);
  if (!owned.arrays.isOverspent()) return owned;
  reportOverBudget(body.recordBudget());
  return std::nullopt;
}

/// Room for more records, charged before it is made. While the records move, both arrays are
/// held, so the new one is charged in full before the old one is given back.
template <class Records>
bool makeRoom(Records& records, std::size_t wanted, ByteBudget& budget) {
  using Record = typename Records::value_type;
  const std::size_t old = records.capacity();
  if (!budget.spendOn<Record>(wanted)) return false;
  records.reserve(wanted);
  budget.refund(old * sizeof(Record));
  return true;
}

/// One record for each child of the element `list` that is called `childName`, or for every child.
/// Nothing, as for a body without the element, when the records and their arrays would take more
/// than the body's record budget; a list of more children than the budget has room for is not read
/// at all.
template <class Record, class... Store>
ParsedList<Record> readList(const MessageBody& body, const char* list,
                            RecordReader<Record, Store...> read, const char* childName = nullptr) {
  OwnedList<Record> owned;
  auto& records = owned.records;
  ArrayStore& budget = owned.arrays;
  budget.limitTo(body.recordBudget());
  const bool found = body.forEachChild(list, [&](const XmlReader& child, std::size_t total) {
    if (childName && child.name() != childName) return true;
    if (records.size() == records.capacity()) {
      // Children of other names make no records, and may be what takes the room: then the
      // records grow as they are made, within what is left.
      std::size_t wanted = total;
      if (childName && (records.capacity() > 0 || !budget.affords<Record>(total))) {
        const std::size_t grown = std::max<std::size_t>(16, 2 * records.capacity());
        wanted =
            std::min({total, grown, std::max(budget.affordable<Record>(), records.capacity() + 1)});
      }
      if (!makeRoom(records, wanted, budget)) return false;
    }
    records.push_back(readWith(read, child, owned.arrays));
    return !budget.isOverspent();
  });
  if (budget.isOverspent()) reportOverBudget(body.recordBudget());
  if (!found) return std::nullopt;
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
  ParsedRecord<Record> first;
  bool seen = false;
  const auto readOne = [&](const XmlReader& child, std::size_t) {
    first = readRecord(body, child, read);
    return seen = true;
  };
  const bool parsed = body.forEachChild(list, readOne, 1);
  if (!parsed) return std::nullopt;
  if (!seen && whenEmpty == WhenEmpty::kBlank) {
    first.emplace();
    first->record = readWith(read, XmlReader(), first->arrays);
  }
  return first;
}

/// The numbers of one attribute of `elements` (0 where it is absent, or only those present), in
/// room that is charged to the store before they are made, and a record's array and count at them.
enum class Absent { kZero, kLeftOut };
inline void attachNumbers(const XmlElements& elements, const char* attribute, ArrayStore& arrays,
                          std::int32_t*& array, std::int32_t& count,
                          Absent absent = Absent::kZero) {
  std::vector<std::int32_t> room = arrays.room<std::int32_t>(elements.size());
  if (arrays.isOverspent()) return;
  arrays.attach(absent == Absent::kZero ? elements.numbers(attribute, std::move(room))
                                        : elements.presentNumbers(attribute, std::move(room)),
                array, count);
}

/// The regions of a microphone or a fire alarm: always kMaxDeviceRegions entries, since hosts index
/// them by key whatever the count says. `read` gives nothing for an element to skip.
template <class Device, class Region, class Read>
void readDeviceRegions(Device& device, XmlElements elements, const Region& blank, Read read,
                       ArrayStore& arrays) {
  std::vector<Region> regions = arrays.room<Region>(kMaxDeviceRegions);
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
