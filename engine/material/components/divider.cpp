/*
 * Draws the rule as a full-width coloured box and makes up the band's height with equal padding
 * above and below.
 */
#include "components/divider.h"

#include "theme/theme.h"

#include <constrained_box.h>
#include <decorated_box.h>
#include <padding.h>

#include <algorithm>

namespace engine::material {

ui::ComponentRef Divider::build(ui::BuildPlace& context) const {
  const gfx::Color color = options.color.value_or(Theme::of(context).colors.outlineVariant);
  // Height 16 and thickness 1 leave 7.5 on each side; a rule thicker than its band gets 0 instead
  // of negative padding.
  const float space = std::max(0.f, options.height - options.thickness) / 2;
  return ui::padding({options.indent, space, options.endIndent, space},
                     ui::fullWidth(ui::sizedBox({}, options.thickness, ui::coloredBox(color, nullptr))));
}

}  // namespace engine::material
