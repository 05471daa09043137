// Theme: the look that every Material component below the application frame reads: the colour
// scheme, the font family, the page background, the app bar's colours and elevation, the type
// scale and the state-layer opacities.
//
// The frame provides it as ambient data; a component reads it with Theme::of(context) during
// its build and is rebuilt when the frame is given a different theme. Without a frame above,
// components get the default theme, so that a component can be shown on its own (in a test,
// in the gallery).
#pragma once

#include <material/color/color_scheme.h>
#include <material/theme/state_layer.h>
#include <material/theme/type_scale.h>

#include <graphics/color.h>
#include <ui/core/build_place.h>

#include <string>

namespace engine::material {

struct AppBarTheme {
  gfx::Color background;
  gfx::Color foreground;  // title text and icons
  float elevation = 0;    // 0: flat, no shadow
  friend bool operator==(const AppBarTheme&, const AppBarTheme&) = default;
};

struct Theme {
  ColorScheme colors;
  std::string fontFamily = "Arial";
  gfx::Color pageBackground;
  AppBarTheme appBar;
  TypeScale type = TypeScale::material3();
  StateLayerOpacities states;

  // A light theme whose colours come from a seed by the tonal-spot rules; the page is the
  // scheme's surface and the app bar is flat, surface-coloured, with on-surface content.
  static Theme fromSeed(gfx::Color seed);
  // The same theme from a scheme already solved (solving one costs a millisecond or more).
  static Theme fromScheme(const ColorScheme& colors);
  // The theme in force at this place: the nearest frame's, else the default theme (from
  // Material's baseline seed colour).
  static const Theme& of(ui::BuildPlace& context);
  static const Theme& fallback();

  friend bool operator==(const Theme& a, const Theme& b);
};

}  // namespace engine::material
