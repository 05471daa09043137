/*
 * Draws a child under a temporary canvas state, either at reduced opacity or clipped to the node's
 * own rectangle. Both nodes put save and restore around the child's painting, so whatever is
 * painted afterwards gets the earlier state back.
 */
#include <ui/painting/opacity.h>

#include <ui/core/node.h>

#include <graphics/canvas.h>

namespace engine::ui {

namespace {

class OpacityNode final : public SingleChildNode<Opacity> {
 public:
  // Its opacity only draws: its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  void paint(PaintContext& context) override {
    const float o = config().opacity;
    if (o <= 0) return;
    // At 1 or above the child needs no canvas state of its own; 0.4 takes the save, setOpacity and
    // restore path below.
    if (o >= 1) {
      paintChildren(context);
      return;
    }
    context.canvas.save();
    context.canvas.setOpacity(o);
    paintChildren(context);
    context.canvas.restore();
  }
  bool hitTest(std::vector<Node*>& path, Point position) override {
    return config().opacity > 0 && Node::hitTest(path, position);
  }
};

class ClipRectNode final : public SingleChildNode<ClipRect> {
 public:
  // The clip is read from globalRect at paint time, so a new configuration alone calls for no
  // layout.
  bool layoutChangedFrom(const Component*) const override { return false; }
  void paint(PaintContext& context) override {
    context.canvas.save();
    context.canvas.clipRect(globalRect());
    paintChildren(context);
    context.canvas.restore();
  }
};

}  // namespace

std::unique_ptr<Node> Opacity::createNode() const { return std::make_unique<OpacityNode>(); }
std::unique_ptr<Node> ClipRect::createNode() const { return std::make_unique<ClipRectNode>(); }

}  // namespace engine::ui
