#pragma once

#include <memory_resource>
#include <string>
#include <utility>
#include <vector>

#include "core/protocol/MessageBody.h"
#include "core/protocol/RequestType.h"
#include "core/support/Callback.h"
#include "core/support/RecursiveLock.h"
#include "korvu/korvu.h"
#include "managers/ZTTerminalGroup.h"

namespace korvu {

/// A group as it is read, with all that it holds charged to the body's budget as it is made, and
/// copied to the manager's tree once the whole tree is read. Made, copied and moved as the entries
/// of an OwnedList are.
struct ReadGroup {
  using allocator_type = std::pmr::polymorphic_allocator<>;

  explicit ReadGroup(const allocator_type& allocator)
      : name(allocator), terminals(allocator), children(allocator) {}
  ReadGroup(const ReadGroup& other, const allocator_type& allocator) : ReadGroup(allocator) {
    *this = other;
  }
  ReadGroup(ReadGroup&& other, const allocator_type& allocator) : ReadGroup(allocator) {
    *this = std::move(other);
  }
  ReadGroup(ReadGroup&& other) : ReadGroup(std::move(other), allocator_type()) {}
  ReadGroup(const ReadGroup&) = delete;
  ReadGroup& operator=(const ReadGroup&) = default;
  ReadGroup& operator=(ReadGroup&&) = default;

  std::pmr::string name;
  std::pmr::vector<int> terminals;
  std::pmr::vector<ReadGroup> children;
};

/// The tree of terminal groups. It is not a ZTBaseMgr: no answer or push is offered to it.
class ZTTerminalGroupManage {
 public:
  using GroupsCallback = void (*)(ZTTerminalGroup* root);

  /// A null argument keeps the callback that is set.
  void setCallbacks(GroupsCallback groups, KorvuFlagCallback saved);

  static std::string buildGetRequest(int cseq);
  /// Takes `tree`, less its top node's own terminals, as both the current and the saved tree.
  std::string buildSaveRequest(const ZTTerminalGroup* tree, int cseq);

  /// -1, leaving the tree empty, when the body holds no groups.
  int parseGroups(const MessageBody& body);
  std::string groupsToXml() const;

  std::unique_ptr<ZTTerminalGroup> copyRoot() const;
  /// 0 when the tree is as last saved, else -1.
  int isChanged() const;

  void onAnswer(RequestType requestType, bool ok) const;

 private:
  void takeSnapshot();

  mutable RecursiveLock lock_;
  ZTTerminalGroup root_;      // Guarded by lock_.
  ZTTerminalGroup snapshot_;  // Guarded by lock_.
  Callback<GroupsCallback> groupsCallback_;
  Callback<KorvuFlagCallback> saveCallback_;
};

}  // namespace korvu
