// Card: a panel that groups content on a page: a filled, rounded box with an optional border
// and soft shadows, and an inner margin.
//
// cardDecoration gives the box alone, for a panel that lays out its own content; card wraps a
// child in it. Unset fields take Material 3's elevated card: surface container low, corner 12,
// no border, elevation level 1.
#pragma once

#include <material/theme/theme.h>

#include <graphics/color.h>
#include <ui/core/component.h>
#include <ui/core/stateless_component.h>
#include <ui/painting/decorated_box.h>

#include <optional>
#include <vector>

namespace engine::material {

struct CardStyle {
  std::optional<gfx::Color> color = {};
  float radius = 12;
  gfx::Color borderColor{0};
  float borderWidth = 0;
  // Unset: the shadows of `elevation`.
  std::optional<std::vector<ui::BoxShadow>> shadows = {};
  float elevation = 1;
  ui::EdgeInsets padding = ui::EdgeInsets::all(16);
};

ui::BoxDecoration cardDecoration(const Theme& theme, const CardStyle& style = {});

class Card final : public ui::StatelessComponent {
 public:
  Card(CardStyle style, ui::ComponentRef child, ui::Key key = {})
      : StatelessComponent(std::move(key)), style(std::move(style)), child(std::move(child)) {}
  ui::ComponentRef build(ui::BuildPlace& context) const override;

  const CardStyle style;
  const ui::ComponentRef child;
};

inline ui::ComponentRef card(ui::ComponentRef child, CardStyle style = {}) {
  return ui::make<Card>(std::move(style), std::move(child));
}

}  // namespace engine::material
