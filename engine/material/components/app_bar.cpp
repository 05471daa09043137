/*
 * Resolves the bar's colours and elevation, lays the parts out in one row, then wraps that row
 * from the inside out: side padding, default text and icon styles, fixed height and finally the
 * painted background. The styles sit outside the row so that leading content and actions inherit
 * the foreground too.
 */
#include <material/components/app_bar.h>

#include <material/theme/elevation.h>
#include <material/theme/theme.h>

#include <ui/core/ambient.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/icon.h>
#include <ui/painting/ui_text_style.h>

namespace engine::material {

ui::ComponentRef AppBar::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const gfx::Color background = options.background.value_or(theme.appBar.background);
  const gfx::Color foreground = options.foreground.value_or(theme.appBar.foreground);
  const float elevation = options.elevation.value_or(theme.appBar.elevation);

  ui::Children parts;
  // An absent leading part is left out altogether, as an empty child would still cost a 16-pixel
  // gap before the title.
  if (options.leading) parts.push_back(options.leading);
  ui::TextStyle titleStyle = theme.type.titleLarge;
  titleStyle.color = foreground;
  // The title takes the room left between the leading content and the actions.
  parts.push_back(ui::expanded(
      options.title ? ui::align(ui::Alignment::centerLeft(), ui::defaultTextStyle(titleStyle, options.title))
                    : ui::sizedBox(0, 0)));
  // Actions get a row of their own, so they stand 8 apart while the bar's 16 separates them from
  // the title.
  if (!options.actions.empty()) {
    parts.push_back(ui::row(options.actions, {.cross = ui::CrossAxisAlignment::Center, .gap = 8}));
  }

  ui::ComponentRef bar = ui::row(std::move(parts), {.cross = ui::CrossAxisAlignment::Center, .gap = 16});
  bar = ui::padding(ui::EdgeInsets::symmetric(kSidePadding, 0), std::move(bar));
  // Sets the colour for text outside the title, which has a nearer default style of its own.
  bar = ui::defaultTextStyle({.color = foreground}, std::move(bar));
  bar = ui::provide(ui::IconTheme{24, foreground}, std::move(bar));
  bar = ui::sizedBox({}, kHeight, std::move(bar));
  return ui::decoratedBox({.color = background, .shadows = elevationShadows(elevation, theme.colors.shadow)},
                          std::move(bar));
}

}  // namespace engine::material
