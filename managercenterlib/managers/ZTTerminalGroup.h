#pragma once

#include <memory>
#include <string>
#include <vector>

namespace korvu {

/// A node of the tree in which terminals are grouped. Null children are passed over.
struct ZTTerminalGroup {
  static constexpr int kRootId = -1;

  int id = 0;
  std::string name;
  std::vector<int> terminals;
  std::vector<std::unique_ptr<ZTTerminalGroup>> children;
};

/// Gives `destination` the id and name of `source`, and appends copies of all that it holds.
void copyGroupTree(ZTTerminalGroup& destination, const ZTTerminalGroup& source);

/// Empties a node; its id and name stay.
void clearGroupTree(ZTTerminalGroup& node);

inline void freeGroupTree(std::unique_ptr<ZTTerminalGroup>& node) { node.reset(); }

/// 0 when the trees are alike in everything but their group ids, else -1.
int compareGroupTrees(const ZTTerminalGroup* a, const ZTTerminalGroup* b);

}  // namespace korvu
