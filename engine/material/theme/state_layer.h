// State layers: how Material 3 shows that a control is hovered, focused or pressed (a veil of
// its content colour over its container) and that it is disabled (content and container faded
// towards the surface's content colour).
//
// The opacities are the published ones; a component picks its layer with layerOpacity and
// paints the veiled container as one colour (over), so that a state costs no extra fill.
#pragma once

#include <graphics/color.h>
#include <ui/input/interactive.h>

namespace engine::material {

struct StateLayerOpacities {
  float hover = 0.08f;
  float focus = 0.10f;
  float pressed = 0.10f;
  float dragged = 0.16f;
  float disabledContent = 0.38f;
  float disabledContainer = 0.12f;

  // The veil for this state: pressed wins over keyboard focus, which wins over hover; a
  // disabled control, or one focused by a click, has none.
  float layerOpacity(const ui::InteractionState& state) const {
    if (!state.enabled) return 0;
    if (state.pressed) return pressed;
    if (state.focusVisible) return focus;
    if (state.hovered) return hover;
    return 0;
  }
  friend bool operator==(const StateLayerOpacities&, const StateLayerOpacities&) = default;
};

// `layer` at `opacity` laid over `base` (straight alpha, source over): the colour a container
// shows with its state layer. Over a transparent base it is the layer alone, faint.
gfx::Color over(gfx::Color base, gfx::Color layer, float opacity);

}  // namespace engine::material
