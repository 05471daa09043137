// OutlinedFieldBox: the box of an outlined text field: its fill, its outline, and the label
// that moves between resting inside the box and floating on the top edge, where the outline
// opens a gap for it.
//
// It lays out its body (icon, hint and text line) at the box's size and places the label by
// the float progress (0 resting, 1 floating), so the text field animates by rebuilding it with
// a new progress and label size.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>

namespace engine::material {

struct OutlinedFieldLook {
  gfx::Color fill{0};
  gfx::Color border{0};
  float borderWidth = 1;
  float radius = 4;
  float labelRestX = 16;   // from the box's left edge
  float labelFloatX = 16;  // from the box's left edge
  float floatProgress = 0;
};

class OutlinedFieldBox final : public ui::Component {
 public:
  // label may be null.
  OutlinedFieldBox(OutlinedFieldLook look, ui::ComponentRef body, ui::ComponentRef label, ui::Key key = {})
      : Component(std::move(key)), look(look), body(std::move(body)), label(std::move(label)) {}
  std::unique_ptr<ui::Node> createNode() const override;

  const OutlinedFieldLook look;
  const ui::ComponentRef body;
  const ui::ComponentRef label;

  // Room left on each side of a floating label where the outline stops.
  static constexpr float kGapPadding = 4;
};

}  // namespace engine::material
