/*
 * Measures contrast in linear light: channels are decoded from sRGB, weighted into a luminance and
 * compared as a ratio.
 */
#include <material/color/contrast.h>

#include <material/theme/state_layer.h>

#include <algorithm>
#include <cmath>

namespace engine::material {

namespace {

double linearChannel(std::uint8_t value) {
  const double c = value / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

double relativeLuminance(gfx::Color color) {
  return 0.2126 * linearChannel(color.red()) + 0.7152 * linearChannel(color.green()) +
         0.0722 * linearChannel(color.blue());
}

double contrastRatio(gfx::Color a, gfx::Color b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  // The order of the arguments doesn't matter, and 0.05 keeps the divisor above zero: white on
  // black gives 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

gfx::Color flattenOver(gfx::Color top, gfx::Color opaqueBelow) {
  return over(gfx::Color(opaqueBelow.argb | 0xFF000000u), top, 1.f);
}

double requiredTextContrast(float sizePx, int weight) {
  // 18 pt and 14 pt bold, at 96 pixels per inch.
  const bool large = sizePx >= 24.f || (weight >= 700 && sizePx >= 18.66f);
  // At 20 px, weight 700 needs 3.0 but weight 600 needs 4.5.
  return large ? 3.0 : 4.5;
}

}  // namespace engine::material
