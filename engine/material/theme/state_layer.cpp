/*
 * Blends a state layer into its container's colour by source-over on straight alpha, giving one
 * colour to paint.
 */
#include <material/theme/state_layer.h>

#include <algorithm>
#include <cmath>

namespace engine::material {

gfx::Color over(gfx::Color base, gfx::Color layer, float opacity) {
  const float top = std::clamp(layer.alpha() / 255.f * opacity, 0.f, 1.f);
  const float bottom = base.alpha() / 255.f;
  const float alpha = top + bottom * (1 - top);
  // Both colours fully transparent: returning here avoids dividing by zero below.
  if (alpha <= 0) return gfx::Color(0);
  const auto channel = [&](std::uint8_t l, std::uint8_t b) {
    // Dividing by alpha undoes the weighting: black at 0.08 over opaque white gives 234.6, rounded
    // to 235.
    const float value = (l * top + b * bottom * (1 - top)) / alpha;
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.f, 255.f)));
  };
  return gfx::Color::fromArgb(static_cast<std::uint8_t>(std::lround(alpha * 255)), channel(layer.red(), base.red()),
                              channel(layer.green(), base.green()), channel(layer.blue(), base.blue()));
}

}  // namespace engine::material
