/*
 * Builds a button in two stages: build gathers the theme values and options, and the builder given
 * to ui::interactive turns each interaction state into a component tree. lookOf chooses the
 * container, content, border and shadows for that state, and the tree code only places them.
 */
#include <material/components/button.h>

#include <material/components/focus_ring.h>
#include <material/theme/elevation.h>
#include <material/theme/theme.h>

#include <ui/input/interactive.h>
#include <ui/layout/align.h>
#include <ui/layout/constrained_box.h>
#include <ui/layout/flex.h>
#include <ui/layout/padding.h>
#include <ui/painting/decorated_box.h>
#include <ui/painting/text.h>

namespace engine::material {

namespace {

// What one interaction state looks like. A border of 0 is fully transparent, which the builder
// takes to mean no border, and an empty shadow list leaves the button flat.
struct ButtonLook {
  gfx::Color container;
  gfx::Color content;
  gfx::Color border{0};
  std::vector<ui::BoxShadow> shadows;
};

ButtonLook lookOf(ButtonVariant variant, const ColorScheme& c, const StateLayerOpacities& s,
                  const ui::InteractionState& state) {
  ButtonLook look;
  // Disabled is settled first and returns early, so no state layer, focus border or shadow can
  // reach a button that does not react.
  if (!state.enabled) {
    look.content = c.onSurface.withOpacity(s.disabledContent);
    if (variant == ButtonVariant::Filled) {
      look.container = c.onSurface.withOpacity(s.disabledContainer);
    } else {
      look.container = gfx::Color(0);
      look.border = c.onSurface.withOpacity(s.disabledContainer);
    }
    return look;
  }
  // One opacity stands for the whole interaction state; the layer is tinted with the content
  // colour, over primary when filled and over transparency when outlined.
  const float layer = s.layerOpacity(state);
  if (variant == ButtonVariant::Filled) {
    look.content = c.onPrimary;
    look.container = over(c.primary, c.onPrimary, layer);
    // A filled button rises one level under the pointer, and settles again when pressed.
    if (state.hovered && !state.pressed) look.shadows = elevationShadows(1, c.shadow);
  } else {
    look.content = c.primary;
    look.container = over(gfx::Color(0), c.primary, layer);
    // Keyboard focus recolours the border as well as showing the ring.
    look.border = state.focusVisible ? c.primary : c.outline;
  }
  return look;
}

}  // namespace

ui::ComponentRef Button::build(ui::BuildPlace& context) const {
  const Theme& theme = Theme::of(context);
  // A local copy lets the builder capture the variant by value instead of reaching through this
  // component.
  const ButtonVariant kind = variant;
  const ButtonOptions& o = options;
  const bool withIcon = !o.icon.empty();
  // Material's paddings: 24 each side, 16 before a leading icon.
  const ui::EdgeInsets insets{withIcon ? 16.f : 24.f, 10, 24, 10};
  return ui::interactive(
      {.onTap = o.onPressed, .role = ui::SemanticsRole::Button, .label = o.label},
      // The builder runs again on hover and press, after this build: it keeps copies, not the
      // theme, whose provider may have gone by then.
      [colors = theme.colors, states = theme.states, labelStyle = theme.type.labelLarge, kind, insets, withIcon,
       label = o.label, iconName = o.icon, iconStyle = o.iconStyle,
       full = o.width == ButtonWidth::Full](const ui::InteractionState& state) {
        const ButtonLook look = lookOf(kind, colors, states, state);
        ui::Children content;
        if (withIcon) {
          content.push_back(ui::icon(iconName, {.style = iconStyle, .size = kIconSize, .color = look.content}));
        }
        // Copied because the captured style is const inside the builder and has to serve later
        // runs unchanged.
        ui::TextStyle style = labelStyle;
        style.color = look.content;
        content.push_back(ui::text(label, style, {.wrap = false}));
        ui::ComponentRef body =
            ui::padding(insets, ui::row(std::move(content), {.cross = ui::CrossAxisAlignment::Center, .gap = 8}));
        // Centred in whatever width it is given; as small as its content otherwise.
        body = ui::make<ui::Align>(ui::Alignment::center(), std::move(body), 1.f, 1.f);
        // Half the height as radius makes the ends semicircles: 40 / 2 = 20. The border width
        // follows the border's alpha, so a filled button gets 0 and an outlined one 1.
        body = ui::decoratedBox({.color = look.container,
                                 .radius = kHeight / 2,
                                 .borderColor = look.border,
                                 .borderWidth = look.border.alpha() ? 1.f : 0.f,
                                 .shadows = look.shadows},
                                std::move(body));
        // The limits are minimum and maximum width, then height. An infinite minimum width asks
        // for all the room there is, while 0 lets the button shrink to its content; 40 is a
        // minimum height only.
        body = ui::constrainedBox({full ? ui::kInfinity : 0, ui::kInfinity, kHeight, ui::kInfinity}, std::move(body));
        // The ring wrapper is present in every state and only its flag changes, so the tree keeps
        // its shape when focus comes and goes.
        return focusRing(state.focusVisible, kHeight / 2, colors.secondary, std::move(body));
      });
}

}  // namespace engine::material
