// Contrast between two colours as readability guidelines measure it: the ratio of the relative
// luminances of the lighter and the darker colour, each plus 0.05, from 1:1 to 21:1.
#pragma once

#include <graphics/color.h>

namespace engine::material {

// Relative luminance (0 black .. 1 white) of an opaque sRGB colour; alpha is ignored.
double relativeLuminance(gfx::Color color);
double contrastRatio(gfx::Color a, gfx::Color b);

// What a person sees: top laid over an opaque colour below it by its own alpha.
gfx::Color flattenOver(gfx::Color top, gfx::Color opaqueBelow);

// The contrast small text needs (4.5), and text of at least 24 px, or 18.66 px in bold (3).
double requiredTextContrast(float sizePx, int weight);

}  // namespace engine::material
