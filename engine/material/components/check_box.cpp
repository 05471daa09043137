/*
 * Pairs a painted glyph with an interactive wrapper. CheckBox::build turns the interaction state
 * into glyph colours and a round state layer, and the glyph's node draws the box from its
 * configuration alone. The ticked value is held by neither: a tap reports the opposite value, and
 * the picture changes when the owner builds again.
 */
#include <material/components/check_box.h>

#include <material/components/focus_ring.h>
#include <material/theme/theme.h>

#include <graphics/canvas.h>
#include <ui/core/node.h>
#include <ui/input/interactive.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/forced_colors.h>

#include <algorithm>

namespace engine::material {

namespace {

// Lays out and paints the glyph; it handles no input, so whatever contains it must react to taps.
class CheckBoxGlyphNode final : public ui::NodeFor<CheckBoxGlyph> {
 protected:
  ui::Size performLayout(const ui::Constraints& c) override {
    // Asks for 18 by 18, but the parent's constraints can force another size, which paint allows
    // for.
    return c.constrain({CheckBoxGlyph::kSize, CheckBoxGlyph::kSize});
  }

 public:
  void paint(ui::PaintContext& context) override {
    gfx::Canvas& canvas = context.canvas;
    // With a 40-pixel-wide rectangle at x = 100, the box starts at 100 + (40 - 18) / 2 = 111.
    const ui::Rect full = globalRect();
    // Centred in whatever box layout gave.
    const ui::Rect box{full.x + (full.width - CheckBoxGlyph::kSize) / 2,
                       full.y + (full.height - CheckBoxGlyph::kSize) / 2, CheckBoxGlyph::kSize, CheckBoxGlyph::kSize};
    // A copy, so the forced colours replace the configured ones for this paint only.
    CheckBoxGlyph::Colors colors = config().colors;
    if (const ui::SystemColors* forcedColors = ui::forced::colorsOf(context.services)) {
      // The tick on the highlight, as Windows draws a checked box in a contrast theme.
      colors.outline = ui::forced::ink(*forcedColors, colors.outline);
      // The test needs the configured fill, so it reads the alpha before overwriting it: a faint
      // fill turns grey, a stronger one takes the highlight.
      colors.fill = colors.fill.alpha() < ui::forced::kFaintBelow ? forcedColors->grayText : forcedColors->highlight;
      colors.mark = forcedColors->highlightText;
    }
    if (!config().checked) {
      // The path is inset by half the stroke, 1 pixel, and its radius drops from 2 to 1, so the
      // 2-pixel outline ends on the same 18-pixel edge as the filled box.
      const float half = CheckBoxGlyph::kBorderWidth / 2;
      canvas.strokeRoundedRect(box.inflated(-half), std::max(0.f, CheckBoxGlyph::kRadius - half),
                               CheckBoxGlyph::kBorderWidth, colors.outline);
      return;
    }
    canvas.fillRoundedRect(box, CheckBoxGlyph::kRadius, colors.fill);
    // The mark of Material's check box, on its 18-pixel grid: down to the elbow, then up.
    const ui::Point a{box.x + 4.2f, box.y + 9.3f}, elbow{box.x + 7.3f, box.y + 12.4f}, b{box.x + 13.8f, box.y + 5.9f};
    // The mark's offsets are fixed pixels that fit a box of 18; changing kSize would not scale
    // them.
    constexpr float kStroke = 2;
    canvas.drawLine(a, elbow, kStroke, colors.mark);
    canvas.drawLine(elbow, b, kStroke, colors.mark);
    // The strokes have square ends: a round joint keeps the elbow from showing a notch.
    canvas.fillCircle(elbow, kStroke / 2, colors.mark);
  }
};

}  // namespace

std::unique_ptr<ui::Node> CheckBoxGlyph::createNode() const { return std::make_unique<CheckBoxGlyphNode>(); }

ui::ComponentRef CheckBox::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const bool value = options.value;
  // Stays empty without onChanged, and the empty onTap is what disables the box.
  std::function<void()> toggle;
  if (options.onChanged) {
    // The value is fixed at build time: two taps before the owner rebuilds both report the same
    // new value, rather than toggling back.
    toggle = [onChanged = options.onChanged, value] { onChanged(!value); };
  }
  return ui::interactive(
      {.onTap = std::move(toggle), .role = ui::SemanticsRole::CheckBox, .label = options.label, .checked = value},
      [colors = theme.colors, states = theme.states, value](const ui::InteractionState& state) {
        // In the order fill, mark, outline.
        CheckBoxGlyph::Colors glyph{colors.primary, colors.onPrimary, colors.onSurfaceVariant};
        if (!state.enabled) {
          const gfx::Color faded = colors.onSurface.withOpacity(states.disabledContent);
          // The mark takes the surface colour so that it still reads as a cut-out on the faded
          // fill.
          glyph = {faded, colors.surface, faded};
        }
        // The state layer is the content colour of the state the box is in.
        const gfx::Color layer =
            over(gfx::Color(0), value ? colors.primary : colors.onSurface, states.layerOpacity(state));
        ui::ComponentRef body = ui::center(ui::make<CheckBoxGlyph>(value, glyph));
        // A radius of 20 on the 40-pixel square set below makes the state layer a circle.
        body = ui::decoratedBox({.color = layer, .radius = kTouchTarget / 2, .forcedRole = ui::ForcedBoxRole::Bare},
                                std::move(body));
        body = ui::sizedBox(kTouchTarget, kTouchTarget, std::move(body));
        return focusRing(state.focusVisible, kTouchTarget / 2, colors.secondary, std::move(body));
      });
}

}  // namespace engine::material
