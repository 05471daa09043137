/*
 * Makes a whole list row act as one check box: ui::interactive takes the taps and semantics for
 * the full row, and the glyph in the leading slot only shows the value. The title and subtitle
 * serve both as visible text and as the semantic label and description.
 */
#include <material/components/check_box_row.h>

#include <material/components/check_box.h>
#include <material/components/focus_ring.h>
#include <material/theme/theme.h>

#include <ui/input/interactive.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/painting/decorated_box.h>

namespace engine::material {

ui::ComponentRef CheckBoxRow::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  const bool value = options.value;
  std::function<void()> toggle;
  // Without onChanged the tap handler stays empty and the row is disabled; with it, a tap sends
  // the opposite of the value this build was given.
  if (options.onChanged) {
    toggle = [onChanged = options.onChanged, value] { onChanged(!value); };
  }
  // The part of the row that does not depend on interaction; the leading glyph is added by the
  // builder, as its colours do.
  ListRowOptions row{.title = options.title,
                     .subtitle = options.subtitle,
                     .titleStyle = options.titleStyle,
                     .subtitleStyle = options.subtitleStyle,
                     .density = options.density,
                     .padding = options.padding};
  return ui::interactive(
      {.onTap = std::move(toggle),
       .role = ui::SemanticsRole::CheckBox,
       .label = options.title,
       .checked = value,
       .description = options.subtitle},
      [colors = theme.colors, states = theme.states, value, row = std::move(row)](const ui::InteractionState& state) {
        CheckBoxGlyph::Colors glyph{colors.primary, colors.onPrimary, colors.onSurfaceVariant};
        // Each run works on a fresh copy, so the disabled colours set below never leak into a
        // later enabled state.
        ListRowOptions shown = row;
        if (!state.enabled) {
          const gfx::Color faded = colors.onSurface.withOpacity(states.disabledContent);
          glyph = {faded, colors.surface, faded};
          // Only the colour is replaced; the rest of the caller's text styles still applies.
          shown.titleStyle.color = faded;
          shown.subtitleStyle.color = faded;
        }
        shown.leading = ui::sizedBox(kLeadingSize, kLeadingSize, ui::center(ui::make<CheckBoxGlyph>(value, glyph)));
        const gfx::Color layer = over(gfx::Color(0), colors.onSurface, states.layerOpacity(state));
        ui::ComponentRef body = ui::decoratedBox({.color = layer, .forcedRole = ui::ForcedBoxRole::Bare},
                                                 ui::make<ListRow>(std::move(shown)));
        // Radius 0 gives the ring square corners, matching the state layer, which has no radius
        // either.
        return focusRing(state.focusVisible, 0, colors.secondary, std::move(body));
      });
}

}  // namespace engine::material
