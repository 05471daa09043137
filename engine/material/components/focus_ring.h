// FocusRing: Material 3's focus indicator, a 3-pixel ring in the secondary colour drawn 2
// pixels outside a control's rounded shape, for keyboard focus only. It paints outside its
// own box, so that showing it moves nothing.
#pragma once

#include <graphics/color.h>
#include <ui/core/component.h>

namespace engine::material {

class FocusRing final : public ui::Component {
 public:
  FocusRing(bool visible, float radius, gfx::Color color, ui::ComponentRef child, ui::Key key = {})
      : Component(std::move(key)), visible(visible), radius(radius), color(color), child(std::move(child)) {}
  std::unique_ptr<ui::Node> createNode() const override;

  const bool visible;
  const float radius;  // of the control's own shape
  const gfx::Color color;
  const ui::ComponentRef child;

  static constexpr float kWidth = 3;
  static constexpr float kOffset = 2;
};

inline ui::ComponentRef focusRing(bool visible, float radius, gfx::Color color, ui::ComponentRef child) {
  return ui::make<FocusRing>(visible, radius, color, std::move(child));
}

}  // namespace engine::material
