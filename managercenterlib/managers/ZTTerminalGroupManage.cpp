/*
 * Keeps one tree of terminal groups, fills it from an answer's body or from the host's tree, and
 * writes it back as XML. Beside the current tree stands a snapshot, taken only when a save request
 * is built, against which isChanged compares. One recursive lock guards both trees. An answer has
 * to go through parseGroups before onAnswer is called, since onAnswer hands out the tree that is
 * held at that moment.
 */
#include "managers/ZTTerminalGroupManage.h"

#include <memory_resource>
#include <string>
#include <vector>

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr char kGroups[] = "TerminalGroups";
constexpr char kGroup[] = "group";
// "客户端终端" (client terminals), in GBK.
constexpr char kRootName[] = "\xbf\xcd\xbb\xa7\xb6\xcb\xd6\xd5\xb6\xcb";

// A terminal whose id cannot be read is left out, so no placeholder id enters the tree.
void readTerminal(const XmlReader& element, ReadGroup& group) {
  if (int id = 0; element.read("id", id)) group.terminals.push_back(id);
}

// Room for the groups and terminals is taken before they are made, since their number is known.
void readGroupElement(const XmlReader& element, ReadGroup& group) {
  element.read("name", group.name);
  const XmlElements groups = element.children(kGroup);
  group.children.reserve(groups.size());
  for (const XmlReader child : groups) readGroupElement(child, group.children.emplace_back());
  const XmlElements terminals = element.children("t");
  group.terminals.reserve(terminals.size());
  for (const XmlReader terminal : terminals) readTerminal(terminal, group);
}

// A ReadGroup has no id, so the nodes made here keep the default 0; parseGroups gives kRootId to
// the top node alone.
void copyGroup(const ReadGroup& group, ZTTerminalGroup& node) {
  node.name = group.name;
  node.terminals.assign(group.terminals.begin(), group.terminals.end());
  node.children.reserve(group.children.size());
  for (const ReadGroup& child : group.children)
    copyGroup(child, *node.children.emplace_back(std::make_unique<ZTTerminalGroup>()));
}

// Children are dereferenced unchecked. That holds for root_, because copyGroupTree drops null
// children and copyGroup makes none.
void groupToXml(const ZTTerminalGroup& node, XmlWriter& parent) {
  XmlWriter element = parent.addChild(kGroup);
  if (node.id != ZTTerminalGroup::kRootId) element.writeText("name", node.name);
  for (const auto& child : node.children) groupToXml(*child, element);
  element.addIds("t", "id", node.terminals);
}

}  // namespace

void ZTTerminalGroupManage::setCallbacks(GroupsCallback groups, KorvuFlagCallback saved) {
  groupsCallback_.setUnlessNull(groups);
  saveCallback_.setUnlessNull(saved);
}

std::string ZTTerminalGroupManage::buildGetRequest(int cseq) {
  return ZTCommandRequest::buildGetData(kGroups, cseq);
}

std::string ZTTerminalGroupManage::buildSaveRequest(const ZTTerminalGroup* tree, int cseq) {
  // Held to the end, so that the snapshot and the text sent come from the same tree. groupsToXml
  // takes the lock again, which works only because it is recursive.
  const LockGuard guard(&lock_);
  // copyGroupTree appends, so without this the old groups would stay in front of the new ones. A
  // null `tree` then saves an empty one.
  clearGroupTree(root_);
  if (tree) copyGroupTree(root_, *tree);
  root_.terminals.clear();
  takeSnapshot();
  return ZTCommandRequest::buildSetDataBody(kGroups, groupsToXml(), cseq);
}

void ZTTerminalGroupManage::takeSnapshot() {
  clearGroupTree(snapshot_);
  copyGroupTree(snapshot_, root_);
}

// The body is read into a tree of its own before the lock is taken, so other threads wait only for
// the copying.
int ZTTerminalGroupManage::parseGroups(const MessageBody& body) {
  // Declared before `read`, which allocates from it and so has to be destroyed first.
  BudgetedResource memory;
  ReadGroup read(&memory);
  // The tree is copied for the host too, so it may take half of the body's budget.
  const bool delivered =
      readChildren(body, kGroups, memory, recordBudgetOf<ZTTerminalGroup>(body) / 2,
                   [&](const XmlReader& child, std::size_t total) {
                     if (child.name() == kGroup) {
                       // Only the first group finds no capacity, so the room is taken once.
                       if (read.children.capacity() == 0) read.children.reserve(total);
                       readGroupElement(child, read.children.emplace_back());
                     } else if (child.name() == std::string_view("t")) {
                       readTerminal(child, read);
                     }
                     return true;
                   });
  const LockGuard guard(&lock_);
  // Comes before the test, so that a failed read empties the old tree too.
  clearGroupTree(root_);
  if (!delivered) return -1;
  copyGroup(read, root_);
  root_.id = ZTTerminalGroup::kRootId;
  root_.name = kRootName;
  return 0;
}

// Starts at the children of the top node; its own name and terminals are not written.
std::string ZTTerminalGroupManage::groupsToXml() const {
  XmlWriter element(kGroups);
  const LockGuard guard(&lock_);
  for (const auto& child : root_.children) groupToXml(*child, element);
  return element.print();
}

std::unique_ptr<ZTTerminalGroup> ZTTerminalGroupManage::copyRoot() const {
  auto copy = std::make_unique<ZTTerminalGroup>();
  const LockGuard guard(&lock_);
  copyGroupTree(*copy, root_);
  return copy;
}

int ZTTerminalGroupManage::isChanged() const {
  const LockGuard guard(&lock_);
  return compareGroupTrees(&snapshot_, &root_);
}

// `ok` reaches the callback of a save only. The root given to the groups callback is a temporary
// copy, destroyed when the callback returns, so a host must copy what it wants to keep.
void ZTTerminalGroupManage::onAnswer(RequestType requestType, bool ok) const {
  if (requestType == RequestType::kTerminalGroupsGet) {
    // A copy, so that the callback runs without the lock.
    if (const auto callback = groupsCallback_.get()) callback(copyRoot().get());
  } else if (requestType == RequestType::kTerminalGroupsSave) {
    if (const auto callback = saveCallback_.get()) callback(ok);
  }
}

}  // namespace korvu
