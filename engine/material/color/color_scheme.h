// The colour roles that components paint with. A component asks for "onPrimaryContainer", never
// for a colour value, so that the whole toolkit follows one seed colour.
//
// Only the light scheme exists: the application has no dark mode.
#pragma once

#include <graphics/color.h>
#include <material/color/tonal_spot_palettes.h>

namespace engine::material {

struct ColorScheme {
  gfx::Color primary;
  gfx::Color onPrimary;
  gfx::Color primaryContainer;
  gfx::Color onPrimaryContainer;
  gfx::Color inversePrimary;

  gfx::Color secondary;
  gfx::Color onSecondary;
  gfx::Color secondaryContainer;
  gfx::Color onSecondaryContainer;

  gfx::Color tertiary;
  gfx::Color onTertiary;
  gfx::Color tertiaryContainer;
  gfx::Color onTertiaryContainer;

  gfx::Color error;
  gfx::Color onError;
  gfx::Color errorContainer;
  gfx::Color onErrorContainer;

  gfx::Color background;
  gfx::Color onBackground;
  gfx::Color surface;
  gfx::Color onSurface;
  gfx::Color surfaceVariant;
  gfx::Color onSurfaceVariant;
  gfx::Color surfaceContainerLowest;
  gfx::Color surfaceContainerLow;
  gfx::Color surfaceContainer;
  gfx::Color surfaceContainerHigh;
  gfx::Color surfaceContainerHighest;
  gfx::Color inverseSurface;
  gfx::Color inverseOnSurface;

  gfx::Color outline;
  gfx::Color outlineVariant;
  gfx::Color shadow;
  gfx::Color scrim;

  // The tonal-spot palettes of `seed`, each role at its standard light-theme tone.
  static ColorScheme lightFromSeed(gfx::Color seed);
  static ColorScheme light(const TonalSpotPalettes& palettes);
};

}  // namespace engine::material
