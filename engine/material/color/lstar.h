// CIE L* (CIELAB lightness), the "tone" of HCT: perceived lightness of a relative luminance Y
// (0..100, white = 100). It depends on Y alone, so every colour of one tone has the same
// luminance, which is what makes tone differences predict contrast.
#pragma once

#include <graphics/color.h>

namespace engine::material {

double lstarFromY(double y);
double yFromLstar(double lstar);
double lstarFromColor(gfx::Color color);

}  // namespace engine::material
