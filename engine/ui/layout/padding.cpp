/*
 * Lays the child out in the constraints that remain after the insets, then adds the insets to its
 * size.
 */
#include <ui/layout/padding.h>

#include <ui/core/node.h>

namespace engine::ui {

namespace {

class PaddingNode final : public SingleChildNode<Padding> {
 protected:
  bool layoutChangedFrom(const Component* old) const override {
    return !old || !(static_cast<const Padding*>(old)->insets == config().insets);
  }
  Size performLayout(const Constraints& c) override {
    const EdgeInsets& e = config().insets;
    // With no child the default size stands in and the insets are still added, so an empty padding
    // takes up room.
    Size inner;
    if (Node* only = child()) {
      inner = only->layout(c.deflated(e));
      only->setOffset({e.left, e.top});
    }
    return {inner.width + e.horizontal(), inner.height + e.vertical()};
  }
};

}  // namespace

std::unique_ptr<Node> Padding::createNode() const { return std::make_unique<PaddingNode>(); }

}  // namespace engine::ui
