#include <gtest/gtest.h>

#include "managers/ZTTerminalGroupManage.h"
#include "support/Wire.h"
#include "support/Xml.h"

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

// The tree is charged to the body's budget as it is made, and leaves room for the host's copy of
// it: a tree of about half the budget arrives, and one of a little more is not made. A group takes
// 104 bytes in its list, and its one terminal a block of the heap, 32 bytes; a name of its own
// length takes another, 224 bytes for 200 and its end.
TEST(TerminalGroups, ATreeThatWouldTakeMoreThanTheBudgetIsNotMade) {
  constexpr std::size_t kBudget = std::size_t{1} << 20;
  BodyLimits limits;
  limits.records = {.floor = kBudget, .perByte = 1, .ceiling = kBudget};
  const auto groupsIn = [&](std::size_t count, const std::string& name) {
    const std::string text =
        xml("<TerminalGroups>" +
            repeat("<group name='" + name + "'><t id='1'/></group>", static_cast<int>(count)) +
            "</TerminalGroups>");
    ZTTerminalGroupManage groups;
    const int result = groups.parseGroups(MessageBody(text, nullptr, limits));
    return result == 0 ? groups.copyRoot()->children.size() : 0;
  };
  const struct {
    std::size_t length;
    std::size_t each;
  } cases[] = {{0, 136}, {200, 360}};
  for (const auto& [length, each] : cases) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    const std::size_t half = kBudget / 2 / each;
    EXPECT_EQ(groupsIn(half * 8 / 10, name), half * 8 / 10);
    EXPECT_EQ(groupsIn(half * 12 / 10, name), 0u);
  }
}

}  // namespace
}  // namespace korvu::test
