/*
 * Copies, empties and compares trees of terminal groups by recursion. Nothing here locks, so
 * whoever shares a tree between threads holds a lock around these calls.
 */
#include "managers/ZTTerminalGroup.h"

#include <algorithm>

namespace korvu {

void copyGroupTree(ZTTerminalGroup& destination, const ZTTerminalGroup& source) {
  destination.id = source.id;
  destination.name = source.name;
  for (const auto& child : source.children) {
    if (!child) continue;
    copyGroupTree(*destination.children.emplace_back(std::make_unique<ZTTerminalGroup>()), *child);
  }
  destination.terminals.insert(destination.terminals.end(), source.terminals.begin(),
                               source.terminals.end());
}

void clearGroupTree(ZTTerminalGroup& node) {
  node.children.clear();
  node.terminals.clear();
}

// Order counts: terminals 1, 2 and 2, 1 differ. A null tree on either side gives -1. A null child
// matches whatever stands at its place but still counts towards the length.
int compareGroupTrees(const ZTTerminalGroup* a, const ZTTerminalGroup* b) {
  const auto childrenAlike = [](const auto& left, const auto& right) {
    return !left || !right || compareGroupTrees(left.get(), right.get()) == 0;
  };
  const bool alike = a && b && a->name == b->name && a->terminals == b->terminals &&
                     std::equal(a->children.begin(), a->children.end(), b->children.begin(),
                                b->children.end(), childrenAlike);
  return alike ? 0 : -1;
}

}  // namespace korvu
