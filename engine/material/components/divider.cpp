/*
 * Draws a full-width coloured line with equal padding above and below.
 */
#include <material/components/divider.h>

#include <material/theme/theme.h>

#include <ui/layout/constrained_box.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>

#include <algorithm>

namespace engine::material {

ui::ComponentRef Divider::build(ui::BuildPlace& context) const {
  const gfx::Color color = options.color.value_or(Theme::of(context).colors.outlineVariant);
  // The defaults give (16 - 1) / 2 = 7.5 on each side. A thickness above the height gives 0, never
  // a negative padding.
  const float space = std::max(0.f, options.height - options.thickness) / 2;
  return ui::padding({options.indent, space, options.endIndent, space},
                     ui::fullWidth(ui::sizedBox({}, options.thickness, ui::coloredBox(color, nullptr))));
}

}  // namespace engine::material
