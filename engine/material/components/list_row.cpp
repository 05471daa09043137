/*
 * Lays out a row as an optional leading component beside a column of one or two text lines.
 * Density picks the theme's text styles and, together with the presence of a subtitle, the least
 * height. The options' own styles go over the theme's, so they can override even the colours set
 * here.
 */
#include <material/components/list_row.h>

#include <material/theme/theme.h>

#include <ui/core/ambient.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/icon.h>
#include <ui/painting/text.h>

namespace engine::material {

float ListRow::minHeight(ListDensity density, bool twoLines) {
  if (density == ListDensity::Dense) return twoLines ? 64 : 48;
  return twoLines ? 72 : 56;
}

ui::ComponentRef ListRow::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const bool dense = options.density == ListDensity::Dense;
  ui::TextStyle title = dense ? theme.type.bodyMedium : theme.type.bodyLarge;
  title.color = theme.colors.onSurface;
  ui::TextStyle subtitle = dense ? theme.type.bodySmall : theme.type.bodyMedium;
  subtitle.color = theme.colors.onSurfaceVariant;

  const bool twoLines = !options.subtitle.empty();
  ui::Children lines{ui::text(options.title, options.titleStyle.over(title))};
  if (twoLines) lines.push_back(ui::text(options.subtitle, options.subtitleStyle.over(subtitle)));

  ui::Children parts;
  if (options.leading) {
    parts.push_back(ui::provide(ui::IconTheme{24, theme.colors.onSurfaceVariant}, options.leading));
  }
  parts.push_back(ui::expanded(ui::column(std::move(lines))));
  ui::ComponentRef row = ui::row(std::move(parts), {.cross = ui::CrossAxisAlignment::Center, .gap = kLeadingGap});
  ui::EdgeInsets insets = options.padding;
  // Added to the options' padding, not used in its place: the default top of 0 becomes 8. This
  // padding counts towards the least height, so a 56-pixel row has 40 pixels for its content
  // before it starts to grow.
  insets.top += kVerticalPadding;
  insets.bottom += kVerticalPadding;
  row = ui::padding(insets, std::move(row));
  // Centred within the least height when its content is shorter.
  row = ui::make<ui::Align>(ui::Alignment::centerLeft(), std::move(row), std::nullopt, 1.f);
  return ui::constrainedBox({0, ui::kInfinity, minHeight(options.density, twoLines), ui::kInfinity}, std::move(row));
}

}  // namespace engine::material
