// The six palettes of the tonal-spot scheme style, derived from one seed colour: calm, mostly
// low-chroma palettes that keep the seed's hue recognisable in the primary colours.
#pragma once

#include <graphics/color.h>
#include <material/color/tonal_palette.h>

namespace engine::material {

struct TonalSpotPalettes {
  TonalPalette primary;         // the seed's hue, chroma 36
  TonalPalette secondary;       // the seed's hue, chroma 16
  TonalPalette tertiary;        // the seed's hue + 60°, chroma 24
  TonalPalette neutral;         // the seed's hue, chroma 6
  TonalPalette neutralVariant;  // the seed's hue, chroma 8
  TonalPalette error;           // a fixed red, hue 25, chroma 84, whatever the seed

  static TonalSpotPalettes fromSeed(gfx::Color seed);
};

}  // namespace engine::material
