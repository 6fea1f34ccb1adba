#include <gtest/gtest.h>

#include "managers/ZTTerminalGroupManage.h"
#include "support/Wire.h"

namespace korvu::test {
namespace {

std::unique_ptr<ZTTerminalGroup> tree() {
  ZTTerminalGroupManage groups;
  EXPECT_EQ(groups.parseGroups(MessageBody(xml("<TerminalGroups><group name='a'><group name='b'/>"
                                               "<t id='1'/></group></TerminalGroups>"))),
            0);
  return groups.copyRoot();
}

TEST(TerminalGroups, CompareByNamesTerminalsAndShapeButNotByIds) {
  const auto original = tree();
  const struct {
    const char* change;
    void (*apply)(ZTTerminalGroup& root);
    int result;
  } cases[] = {
      {"ids", [](ZTTerminalGroup& root) { root.id = root.children[0]->id = 5; }, 0},
      {"a name", [](ZTTerminalGroup& root) { root.children[0]->children[0]->name = "c"; }, -1},
      {"a terminal", [](ZTTerminalGroup& root) { root.children[0]->terminals = {2}; }, -1},
      {"a group more",
       [](ZTTerminalGroup& root) { root.children.push_back(std::make_unique<ZTTerminalGroup>()); },
       -1},
      {"a group left null", [](ZTTerminalGroup& root) { root.children[0]->children[0].reset(); },
       0},
  };
  for (const auto& [change, apply, result] : cases) {
    const auto changed = tree();
    apply(*changed);
    EXPECT_EQ(compareGroupTrees(original.get(), changed.get()), result) << change;
  }
  EXPECT_EQ(compareGroupTrees(original.get(), nullptr), -1);
}

TEST(TerminalGroups, AGroupMarkedAsTheRootIsSavedWithoutAName) {
  const auto changed = tree();
  changed->children[0]->id = ZTTerminalGroup::kRootId;
  ZTTerminalGroupManage groups;
  EXPECT_EQ(groups.buildSaveRequest(changed.get(), 3),
            message("SET MZR/1.0\r\nCSeq: 3\r\nData: TerminalGroups\r\n",
                    R"(<TerminalGroups><group><group name="b" /><t id="1" /></group>)"
                    R"(</TerminalGroups>)"));
}

}  // namespace
}  // namespace korvu::test
