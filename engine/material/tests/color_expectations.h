// Helpers shared by the colour tests: readable colour names in failure messages, and how far a
// colour lies from a hue.
#pragma once

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include <graphics/color.h>
#include <material/color/hct.h>

namespace engine::material {

inline std::string hex(gfx::Color c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%08X", static_cast<unsigned>(c.argb));
  return text;
}

// The distance, in units of chroma, from a colour to the line of `hue` in the CAM16 hue plane,
// measured along its circle of chroma. Rounding to 8 bits moves a colour by up to about one unit
// in any direction, so this stays small where a plain hue difference would not: a colour of chroma
// 5 may sit 10° off its hue and still be the best that 8 bits can do.
inline double chromaOffHue(const Hct& hct, double hue) {
  double degrees = std::fmod(std::abs(hct.hue() - hue), 360.0);
  if (degrees > 180.0) degrees = 360.0 - degrees;
  return degrees * std::numbers::pi / 180.0 * hct.chroma();
}

}  // namespace engine::material
