#include "managers/ZTTerminalGroupManage.h"

#include <cstring>

#include "core/protocol/XmlWriter.h"
#include "core/protocol/ZTCommandRequest.h"
#include "managers/RecordReading.h"

namespace korvu {
namespace {

constexpr char kGroups[] = "TerminalGroups";
constexpr char kGroup[] = "group";
// "客户端终端" (client terminals), in GBK.
constexpr char kRootName[] = "\xbf\xcd\xbb\xa7\xb6\xcb\xd6\xd5\xb6\xcb";

void readGroupElement(const XmlReader& element, ZTTerminalGroup& node) {
  element.read("name", node.name);
  for (const XmlReader child : element.children(kGroup)) {
    readGroupElement(child, *node.children.emplace_back(std::make_unique<ZTTerminalGroup>()));
  }
  node.terminals = element.children("t").presentNumbers("id");
}

// What the groups below `element` and their terminals will take, before any is made.
std::size_t costOf(const XmlReader& element) {
  std::size_t cost = sizeof(ZTTerminalGroup) + sizeof(std::unique_ptr<ZTTerminalGroup>);
  if (const char* name = element.attribute("name")) cost += std::strlen(name) + 1;
  cost += element.children("t").size() * sizeof(int);
  for (const XmlReader child : element.children(kGroup)) cost += costOf(child);
  return cost;
}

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
  const LockGuard guard(&lock_);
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

int ZTTerminalGroupManage::parseGroups(const MessageBody& body) {
  const XmlReader element = body.find(kGroups);
  const LockGuard guard(&lock_);
  clearGroupTree(root_);
  if (!element) return -1;
  // The tree is copied for the host too.
  const std::size_t budget = recordBudgetOf<ZTTerminalGroup>(body);
  if (2 * costOf(element) > budget) {
    reportOverBudget(budget);
    return -1;
  }
  root_.id = ZTTerminalGroup::kRootId;
  root_.name = kRootName;
  readGroupElement(element, root_);
  return 0;
}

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

void ZTTerminalGroupManage::onAnswer(RequestType requestType, bool ok) const {
  if (requestType == RequestType::kTerminalGroupsGet) {
    // A copy, so that the callback runs without the lock.
    if (const auto callback = groupsCallback_.get()) callback(copyRoot().get());
  } else if (requestType == RequestType::kTerminalGroupsSave) {
    if (const auto callback = saveCallback_.get()) callback(ok);
  }
}

}  // namespace korvu
