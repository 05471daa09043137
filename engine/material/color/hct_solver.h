// Finding the sRGB colour for an HCT request: exactly the requested hue and tone, and the
// requested chroma where sRGB has it, otherwise the most chromatic colour of that hue and tone.
// Tone is never traded away, because tone differences are what keep text legible in a scheme.
#pragma once

#include <graphics/color.h>

namespace engine::material {

// hue in degrees (any value; it is wrapped), chroma ≥ 0 (negative means 0), tone 0..100
// (clamped). The result is opaque.
gfx::Color solveHctToColor(double hue, double chroma, double tone);

}  // namespace engine::material
