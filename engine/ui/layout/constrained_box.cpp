/*
 * Merges a component's limits into the parent's constraints and lays the child out with the
 * result; the child's size becomes the box's own.
 */
#include <ui/layout/constrained_box.h>

#include <ui/core/node.h>

namespace engine::ui {

namespace {

class ConstrainedBoxNode final : public SingleChildNode<ConstrainedBox> {
 protected:
  bool layoutChangedFrom(const Component* old) const override {
    return !old || !(static_cast<const ConstrainedBox*>(old)->limits == config().limits);
  }
  Size performLayout(const Constraints& c) override {
    const Constraints inner = c.enforced(config().limits);
    if (Node* only = child()) {
      only->setOffset({0, 0});
      return only->layout(inner);
    }
    // With no child a zero size is constrained, so a childless sizedBox or gap still takes up its
    // room.
    return inner.constrain({0, 0});
  }
};

}  // namespace

std::unique_ptr<Node> ConstrainedBox::createNode() const { return std::make_unique<ConstrainedBoxNode>(); }

}  // namespace engine::ui
