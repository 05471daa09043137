/*
 * Reads only the hue of the seed; its chroma and tone have no effect on the palettes.
 */
#include <material/color/tonal_spot_palettes.h>

#include <cmath>

#include <material/color/hct.h>

namespace engine::material {

TonalSpotPalettes TonalSpotPalettes::fromSeed(gfx::Color seed) {
  double hue = Hct::fromColor(seed).hue();
  // Wraps past a full turn: a seed hue of 330 gives 390, then 30.
  double tertiaryHue = std::fmod(hue + 60.0, 360.0);
  return TonalSpotPalettes{
      .primary = TonalPalette(hue, 36.0),
      .secondary = TonalPalette(hue, 16.0),
      .tertiary = TonalPalette(tertiaryHue, 24.0),
      .neutral = TonalPalette(hue, 6.0),
      .neutralVariant = TonalPalette(hue, 8.0),
      .error = TonalPalette(25.0, 84.0),
  };
}

}  // namespace engine::material
