// Forced colours: in a contrast theme the user's system colours replace what a component chose,
// at the moment it paints, so that every component follows the theme without knowing of it.
// Text and icons take the window's text colour (the grey text colour where they were drawn
// faint, as disabled controls are); every box takes the window colour with a visible border in
// the text colour; shadows go; focus indicators and selections take the highlight.
//
// A component that has a better idea of its part (a check box's tick, a selection) asks for it
// by role; everything else goes through the defaults below.
#pragma once

#include <ui/core/system_settings.h>
#include <ui/core/ui_services.h>

namespace engine::ui::forced {

// The colours to paint with, or null when the colours are the components' own.
inline const SystemColors* colorsOf(const UiServices& services) {
  const SystemSettings& settings = services.systemSettings();
  return settings.highContrast ? &settings.colors : nullptr;
}

// Ink drawn at less than this opacity was meant to look faint (disabled, a hint).
inline constexpr std::uint8_t kFaintBelow = 0x99;

inline Color ink(const SystemColors& colors, Color authored) {
  return authored.alpha() < kFaintBelow ? colors.grayText : colors.windowText;
}

// The border every box gets, whatever it had: at least one pixel, so that the edges of controls
// and panels stay visible when fills no longer tell them apart.
inline constexpr float kBorderWidth = 1;

}  // namespace engine::ui::forced
