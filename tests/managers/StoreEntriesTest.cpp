#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string_view>

#include "managers/ZTBroadcastManage.h"
#include "managers/ZTLogManage.h"
#include "managers/ZTServerConfigManage.h"
#include "managers/ZTTerminalGroupManage.h"

namespace korvu::test {
namespace {

// Long enough to need memory of its own, so that where it lies shows.
constexpr std::string_view kText = "a text that is too long for any string to hold within itself";

template <class Entry>
void expectAMovedEntryOutlivesItsList(std::pmr::string Entry::*text) {
  std::unique_ptr<Entry> moved;
  {
    OwnedList<Entry, std::pmr::list> list;
    list.records.emplace_back().*text = kText;
    moved = std::make_unique<Entry>(std::move(list.records.front()));
  }
  EXPECT_EQ((*moved).*text, kText);
  EXPECT_EQ(((*moved).*text).get_allocator().resource(), std::pmr::get_default_resource());
  moved.reset();
}

template <class Entry>
void expectAGrowingVectorMovesItsEntries(std::pmr::string Entry::*text) {
  OwnedList<Entry> vector;
  auto& entries = vector.records;
  entries.emplace_back().*text = kText;
  const char* const held = (entries.front().*text).data();
  while (entries.size() < 100) entries.emplace_back();
  EXPECT_EQ((entries.front().*text).data(), held);
  EXPECT_EQ(entries.front().*text, kText);
}

// An entry moved out of its store takes nothing of the store's memory with it, which goes with the
// store.
TEST(StoreEntries, AMovedEntryOutlivesItsList) {
  expectAMovedEntryOutlivesItsList(&ZTBroadcast::name);
  expectAMovedEntryOutlivesItsList(&ZTServiceLogDataField::user);
  expectAMovedEntryOutlivesItsList(&ZTFileInfo::path);
  expectAMovedEntryOutlivesItsList(&ZTStorageInfo::device);
  expectAMovedEntryOutlivesItsList(&ReadGroup::name);
}

// Entries keep their texts where they are when a vector of them grows. A vector would copy an entry
// that could be copied without naming memory, since its move may throw.
TEST(StoreEntries, AGrowingVectorMovesRatherThanCopiesItsEntries) {
  expectAGrowingVectorMovesItsEntries(&ZTBroadcast::name);
  expectAGrowingVectorMovesItsEntries(&ZTServiceLogDataField::user);
  expectAGrowingVectorMovesItsEntries(&ZTFileInfo::path);
  expectAGrowingVectorMovesItsEntries(&ZTStorageInfo::device);
  expectAGrowingVectorMovesItsEntries(&ReadGroup::name);
}

}  // namespace
}  // namespace korvu::test
