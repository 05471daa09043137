/*
 * Arranges and draws a text field's frame around content it is given. A rebuild turns the body and
 * label into child nodes and keeps pointers to them; layout takes the box's size from the body and
 * slides the label between its two places; paint then uses the label's laid-out width to open the
 * gap in the outline. Layout and paint clamp the same float progress, so label and gap move
 * together, and paint relies on layout having run first.
 */
#include <material/components/outlined_field_box.h>

#include <graphics/canvas.h>
#include <ui/core/node.h>
#include <ui/painting/forced_colors.h>

#include <algorithm>

namespace engine::material {

namespace {

// In a contrast theme: the window colour inside, the text colour around, and the highlight
// around the focused field (the one drawn with the wider outline).
OutlinedFieldLook forcedLook(const ui::UiServices& services, OutlinedFieldLook look) {
  const ui::SystemColors* colors = ui::forced::colorsOf(services);
  if (!colors) return look;
  if (look.fill.alpha() != 0) look.fill = colors->window;
  // The width stands in for focus here: a text field passes 2 when focused and 1 otherwise, so 1.5
  // separates them. It has to be tested before the next statement raises it, or a thin outline
  // could pass for a focused one.
  look.border = look.borderWidth > 1.5f ? colors->highlight : ui::forced::ink(*colors, look.border);
  look.borderWidth = std::max(look.borderWidth, ui::forced::kBorderWidth);
  return look;
}

class OutlinedFieldBoxNode final : public ui::NodeFor<OutlinedFieldBox> {
 protected:
  void performRebuild() override {
    const ui::ComponentRef parts[] = {config().body, config().label};
    setChildren(parts);
    // Each end of the child list is read only when its part was given, so a lone body is not taken
    // for the label as well.
    body_ = config().body ? children().front().get() : nullptr;
    label_ = config().label ? children().back().get() : nullptr;
  }

  ui::Size performLayout(const ui::Constraints& c) override {
    ui::Size size = c.smallest();
    if (body_) {
      body_->setOffset({0, 0});
      size = body_->layout(c);
    }
    if (label_) {
      const OutlinedFieldLook& look = config().look;
      const ui::Size l =
          label_->layout(ui::Constraints{0, std::max(0.f, size.width - 2 * look.labelFloatX), 0, ui::kInfinity});
      const float t = std::clamp(look.floatProgress, 0.f, 1.f);
      // In a box 56 high, a label 20 high rests at y = 18 and floats at y = -10, half of it above
      // the top edge; at progress 0.5 it stands at y = 4.
      const ui::Point rest{look.labelRestX, (size.height - l.height) / 2};
      const ui::Point floating{look.labelFloatX, -l.height / 2};
      label_->setOffset({rest.x + (floating.x - rest.x) * t, rest.y + (floating.y - rest.y) * t});
    }
    return size;
  }

 public:
  void paint(ui::PaintContext& context) override {
    const OutlinedFieldLook look = forcedLook(context.services, config().look);
    gfx::Canvas& canvas = context.canvas;
    const ui::Rect box = globalRect();
    const float radius = std::min(look.radius, std::min(box.width, box.height) / 2);
    if (look.fill.alpha() != 0) canvas.fillRoundedRect(box, radius, look.fill);

    if (look.borderWidth > 0 && look.border.alpha() != 0) {
      const float half = look.borderWidth / 2;
      // The path moves in by half the stroke, so a stroke centred on it ends at the box's edge:
      // width 2 and radius 4 give a path radius of 3.
      const ui::Rect path = box.inflated(-half);
      const float pathRadius = std::max(0.f, radius - half);
      const float t = label_ ? std::clamp(look.floatProgress, 0.f, 1.f) : 0.f;
      if (t <= 0) {
        canvas.strokeRoundedRect(path, pathRadius, look.borderWidth, look.border);
      } else {
        // The gap opens from its left end as the label rises; the outline is drawn in three
        // clipped pieces around it, since the canvas clips to rectangles only.
        const float gapLeft = box.x + look.labelFloatX - OutlinedFieldBox::kGapPadding;
        // With labelFloatX 16 and a label 60 wide, the gap starts 12 from the box's left edge and
        // ends at 46 for t = 0.5, at 80 for t = 1.
        const float gapRight = gapLeft + (label_->size().width + 2 * OutlinedFieldBox::kGapPadding) * t;
        const float slack = look.borderWidth + 1;
        // Left of the gap, right of it, and the strip beneath it. The third starts one border
        // width down, which leaves out the top stroke but keeps the bottom one.
        const ui::Rect pieces[] = {
            {box.x - slack, box.y - slack, gapLeft - box.x + slack, box.height + 2 * slack},
            {gapRight, box.y - slack, box.right() - gapRight + slack, box.height + 2 * slack},
            {gapLeft, box.y + look.borderWidth, gapRight - gapLeft, box.height},
        };
        for (const ui::Rect& piece : pieces) {
          canvas.save();
          canvas.clipRect(piece);
          canvas.strokeRoundedRect(path, pathRadius, look.borderWidth, look.border);
          canvas.restore();
        }
      }
    }
    paintChildren(context);
  }

 private:
  ui::Node* body_ = nullptr;
  ui::Node* label_ = nullptr;
};

}  // namespace

std::unique_ptr<ui::Node> OutlinedFieldBox::createNode() const { return std::make_unique<OutlinedFieldBoxNode>(); }

}  // namespace engine::material
