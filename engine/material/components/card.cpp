/*
 * Resolves a card style against the theme into a box decoration, which Card::build draws around
 * its padded child.
 */
#include <material/components/card.h>

#include <material/theme/elevation.h>

#include <ui/layout/padding.h>

namespace engine::material {

ui::BoxDecoration cardDecoration(const Theme& theme, const CardStyle& style) {
  // A shadow list that is set wins over the elevation even when empty, so an empty list gives a
  // flat card.
  return {.color = style.color.value_or(theme.colors.surfaceContainerLow),
          .radius = style.radius,
          .borderColor = style.borderColor,
          .borderWidth = style.borderWidth,
          .shadows = style.shadows ? *style.shadows : elevationShadows(style.elevation, theme.colors.shadow)};
}

ui::ComponentRef Card::build(ui::BuildPlace& context) const {
  return ui::decoratedBox(cardDecoration(Theme::of(context), style), ui::padding(style.padding, child));
}

}  // namespace engine::material
