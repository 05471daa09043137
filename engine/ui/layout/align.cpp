/*
 * Lays out the child first, sizes the box from the constraints or from the child, then places the
 * child in it.
 */
#include <ui/layout/align.h>

#include <ui/core/node.h>

namespace engine::ui {

namespace {

class AlignNode final : public SingleChildNode<Align> {
 protected:
  bool layoutChangedFrom(const Component* old) const override {
    const auto* was = static_cast<const Align*>(old);
    return !was || !(was->alignment == config().alignment) || was->widthFactor != config().widthFactor ||
           was->heightFactor != config().heightFactor;
  }
  Size performLayout(const Constraints& c) override {
    Size childSize;
    Node* only = child();
    if (only) childSize = only->layout(c.loosened());
    const auto& a = config();
    // With 200 available and a child 40 wide, no factor gives 200 and a factor of 1.5 gives 60;
    // unbounded and without a factor, 40.
    Size box{a.widthFactor || !c.boundedWidth() ? childSize.width * a.widthFactor.value_or(1) : c.maxWidth,
             a.heightFactor || !c.boundedHeight() ? childSize.height * a.heightFactor.value_or(1) : c.maxHeight};
    box = c.constrain(box);
    // Placed only after the box is constrained, since a minimum size may have enlarged it.
    if (only) only->setOffset(a.alignment.place(childSize, box));
    return box;
  }
};

}  // namespace

std::unique_ptr<Node> Align::createNode() const { return std::make_unique<AlignNode>(); }

}  // namespace engine::ui
