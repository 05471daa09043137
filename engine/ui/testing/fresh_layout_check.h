// layoutEqualsFreshLayout: the test of laying out only what changed. The tree as the last
// frame left it, where nodes whose constraints and inputs had not changed kept their old
// layout, must place every node exactly where a layout of the whole tree from scratch does.
// A node that kept a stale size or offset is a fault that painting alone would not show,
// since a whole repaint paints the same stale layout.
#pragma once

#include <ui/core/node.h>
#include <ui/core/tree.h>

#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

namespace engine::ui::testing {

struct PlacedNode {
  const Node* node;
  Rect rect;
};

inline void collectPlaced(const Node& node, std::vector<PlacedNode>& out) {
  out.push_back({&node, node.globalRect()});
  for (const auto& child : node.children()) collectPlaced(*child, out);
}

// Lays the whole tree out again from scratch (it stays so) and compares.
inline ::testing::AssertionResult layoutEqualsFreshLayout(Tree& tree) {
  Node* root = tree.root();
  if (!root) return ::testing::AssertionSuccess();
  std::vector<PlacedNode> kept, fresh;
  collectPlaced(*root, kept);
  root->markSubtreeNeedsLayout();
  tree.layout(tree.windowSize());
  collectPlaced(*root, fresh);
  if (kept.size() != fresh.size()) {
    return ::testing::AssertionFailure() << "a fresh layout changed the tree: " << kept.size() << " nodes, then "
                                         << fresh.size();
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Rect& a = kept[i].rect;
    const Rect& b = fresh[i].rect;
    if (a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height) continue;
    return ::testing::AssertionFailure() << "node " << i << " (" << typeid(kept[i].node->component()).name()
                                         << ") kept {" << a.x << ", " << a.y << ", " << a.width << ", " << a.height
                                         << "}, a fresh layout gives {" << b.x << ", " << b.y << ", " << b.width << ", "
                                         << b.height << "}";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace engine::ui::testing
