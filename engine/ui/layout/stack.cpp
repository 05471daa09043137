/*
 * Sizes the stack from its unpositioned children in a first pass, then lays out the positioned
 * ones against that finished size and sets the offsets in a second. The order matters, since a
 * right or bottom edge has no place until the size is known. Positioned children have no say in
 * the size and are told apart by the kind mark their node sets.
 */
#include <ui/layout/stack.h>

#include <ui/core/node.h>

#include <algorithm>

namespace engine::ui {

namespace {

class PositionedNode final : public SingleChildNode<Positioned> {
 public:
  PositionedNode() { setKind(NodeKind::Positioned); }
  const PositionedEdges& edges() const { return config().edges; }
};

class StackNode final : public NodeFor<Stack> {
 protected:
  void performRebuild() override { setChildren(config().children); }

  Size performLayout(const Constraints& c) override {
    const Constraints forChildren = config().fit == StackFit::Expand ? Constraints::tight(c.biggest()) : c.loosened();
    bool anyFlowing = false;
    Size size;
    for (const auto& kid : children()) {
      if (kid->kind() == NodeKind::Positioned) continue;
      anyFlowing = true;
      Size s = kid->layout(forChildren);
      size.width = std::max(size.width, s.width);
      size.height = std::max(size.height, s.height);
    }
    // With no unpositioned child to measure, the stack takes the biggest size its constraints
    // offer.
    size = anyFlowing ? c.constrain(size) : c.biggest();
    for (const auto& kid : children()) {
      if (kid->kind() != NodeKind::Positioned) {
        kid->setOffset(config().alignment.place(kid->size(), size));
        continue;
      }
      const PositionedEdges& e = static_cast<PositionedNode&>(*kid).edges();
      Constraints inner;
      // Opposite edges win over a width: left 20 and right 30 in a stack 300 wide force the child
      // to 250. Edges that overlap give 0, not a negative width.
      if (e.left && e.right) {
        inner.minWidth = inner.maxWidth = std::max(0.f, size.width - *e.left - *e.right);
      } else if (e.width) {
        inner.minWidth = inner.maxWidth = *e.width;
      }
      if (e.top && e.bottom) {
        inner.minHeight = inner.maxHeight = std::max(0.f, size.height - *e.top - *e.bottom);
      } else if (e.height) {
        inner.minHeight = inner.maxHeight = *e.height;
      }
      Size s = kid->layout(inner);
      // left decides before right; with neither, the alignment does. In a stack 300 wide, right 30
      // alone puts a child 100 wide at 170.
      float x = e.left ? *e.left : e.right ? size.width - *e.right - s.width : config().alignment.place(s, size).x;
      float y = e.top ? *e.top : e.bottom ? size.height - *e.bottom - s.height : config().alignment.place(s, size).y;
      kid->setOffset({x, y});
    }
    return size;
  }
};

}  // namespace

std::unique_ptr<Node> Stack::createNode() const { return std::make_unique<StackNode>(); }
std::unique_ptr<Node> Positioned::createNode() const { return std::make_unique<PositionedNode>(); }

}  // namespace engine::ui
