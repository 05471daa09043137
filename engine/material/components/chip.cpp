/*
 * Builds the chip from the inside out: an optional icon and a one-line label in a row, then
 * padding, then centring within the fixed height, then an outlined box around it all.
 */
#include <material/components/chip.h>

#include <material/theme/theme.h>

#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/text.h>

namespace engine::material {

ui::ComponentRef Chip::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const bool withIcon = !options.icon.empty();
  ui::Children content;
  if (withIcon) {
    content.push_back(ui::icon(
        options.icon,
        {.style = options.iconStyle, .size = kIconSize, .color = options.iconColor.value_or(theme.colors.primary)}));
  }
  ui::TextStyle style = theme.type.labelLarge;
  style.color = theme.colors.onSurface;
  content.push_back(ui::text(options.label, style, {.wrap = false}));
  // Material's paddings: 16 each side, 8 before a leading icon.
  ui::ComponentRef body = ui::padding({withIcon ? 8.f : 16.f, 0, 16, 0},
                                      ui::row(std::move(content), {.cross = ui::CrossAxisAlignment::Center, .gap = 8}));
  // The width factor of 1 keeps the chip as wide as its content instead of filling the space
  // offered. The height has no factor, so the content is centred in the height set on the next
  // line.
  body = ui::make<ui::Align>(ui::Alignment::center(), std::move(body), 1.f, std::nullopt);
  body = ui::sizedBox({}, kHeight, std::move(body));
  return ui::decoratedBox(
      {.color = gfx::Color(0), .radius = 8, .borderColor = theme.colors.outlineVariant, .borderWidth = 1},
      std::move(body));
}

}  // namespace engine::material
