#include <material/components/focus_ring.h>

#include <graphics/canvas.h>
#include <ui/core/node.h>
#include <ui/painting/forced_colors.h>

#include <algorithm>

namespace engine::material {

namespace {

class FocusRingNode final : public ui::SingleChildNode<FocusRing> {
 public:
  // The ring only draws: its layout is its child's.
  bool layoutChangedFrom(const ui::Component*) const override { return false; }
  void paint(ui::PaintContext& context) override {
    paintChildren(context);
    const FocusRing& ring = config();
    if (!ring.visible) return;
    // The stroke is centred on its path: the path runs through the middle of the ring.
    const float out = FocusRing::kOffset + FocusRing::kWidth / 2;
    const ui::Rect box = globalRect().inflated(out);
    const float radius = std::min(ring.radius + out, std::min(box.width, box.height) / 2);
    const ui::SystemColors* forcedColors = ui::forced::colorsOf(context.services);
    context.canvas.strokeRoundedRect(box, radius, FocusRing::kWidth,
                                     forcedColors ? forcedColors->highlight : ring.color);
  }
};

}  // namespace

std::unique_ptr<ui::Node> FocusRing::createNode() const { return std::make_unique<FocusRingNode>(); }

}  // namespace engine::material
