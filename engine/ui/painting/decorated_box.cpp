#include <ui/painting/decorated_box.h>

#include <ui/core/node.h>
#include <ui/painting/forced_colors.h>

#include <graphics/canvas.h>

#include <algorithm>

namespace engine::ui {

namespace {

class DecoratedBoxNode final : public SingleChildNode<DecoratedBox> {
 public:
  // Its decoration only draws: its layout is its child's.
  bool layoutChangedFrom(const Component*) const override { return false; }
  void paint(PaintContext& context) override {
    if (const SystemColors* forcedColors = forced::colorsOf(context.services)) {
      paintForced(context, *forcedColors);
      return;
    }
    const BoxDecoration& d = config().decoration;
    gfx::Canvas& canvas = context.canvas;
    const Rect box = globalRect();
    const float radius = std::min(d.radius, std::min(box.width, box.height) / 2);
    // An opaque fill covers the middle of its own shadow: the canvas may skip painting there.
    const bool opaqueCaster = d.color.alpha() == 255 && canvas.opacity() >= 1;
    for (const BoxShadow& shadow : d.shadows) {
      const bool covered = opaqueCaster && shadow.spread == 0;
      canvas.drawShadow(box.inflated(shadow.spread), radius + shadow.spread, shadow.blur, shadow.offset, shadow.color,
                        covered ? gfx::ShadowCaster::OpaqueDrawnNext : gfx::ShadowCaster::Any);
    }
    if (d.color.alpha() != 0) {
      if (radius > 0) {
        canvas.fillRoundedRect(box, radius, d.color);
      } else {
        canvas.fillRect(box, d.color);
      }
    }
    if (d.borderWidth > 0 && d.borderColor.alpha() != 0) {
      // The stroke is centred on its path; inset by half so the border stays inside the box.
      const float half = d.borderWidth / 2;
      canvas.strokeRoundedRect(box.inflated(-half), std::max(0.f, radius - half), d.borderWidth, d.borderColor);
    }
    paintChildren(context);
  }

 private:
  // No shadows, no tints: the window colour and an edge that shows, whatever the box was.
  void paintForced(PaintContext& context, const SystemColors& colors) {
    const BoxDecoration& d = config().decoration;
    const bool drawn = d.color.alpha() != 0 || (d.borderWidth > 0 && d.borderColor.alpha() != 0);
    if (drawn && d.forcedRole != ForcedBoxRole::Bare) {
      gfx::Canvas& canvas = context.canvas;
      const Rect box = globalRect();
      const float radius = std::min(d.radius, std::min(box.width, box.height) / 2);
      const bool selected = d.forcedRole == ForcedBoxRole::Selected;
      const float width = std::max(d.borderWidth, forced::kBorderWidth) * (selected ? 2.f : 1.f);
      if (d.color.alpha() != 0) canvas.fillRoundedRect(box, radius, colors.window);
      const float half = width / 2;
      canvas.strokeRoundedRect(
          box.inflated(-half), std::max(0.f, radius - half), width,
          selected ? colors.highlight : forced::ink(colors, d.borderColor.alpha() != 0 ? d.borderColor : d.color));
    }
    paintChildren(context);
  }
};

}  // namespace

std::unique_ptr<Node> DecoratedBox::createNode() const { return std::make_unique<DecoratedBoxNode>(); }

}  // namespace engine::ui
