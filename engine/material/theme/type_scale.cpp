/*
 * Builds the table of text roles through one helper, which sets four fields of each style and
 * leaves the others at their defaults.
 */
#include <material/theme/type_scale.h>

namespace engine::material {

namespace {

// The arguments run size, line height, weight, tracking: role(57, 64, 400, -0.25f) gives 57-pixel
// text on 64-pixel lines, drawn a quarter pixel tighter per letter.
ui::TextStyle role(float size, float lineHeight, int weight, float tracking) {
  return {.weight = weight, .size = size, .lineHeight = lineHeight, .letterSpacing = tracking};
}

}  // namespace

TypeScale TypeScale::material3() {
  return {
      .displayLarge = role(57, 64, 400, -0.25f),
      .displayMedium = role(45, 52, 400, 0),
      .displaySmall = role(36, 44, 400, 0),
      .headlineLarge = role(32, 40, 400, 0),
      .headlineMedium = role(28, 36, 400, 0),
      .headlineSmall = role(24, 32, 400, 0),
      .titleLarge = role(22, 28, 400, 0),
      .titleMedium = role(16, 24, 500, 0.15f),
      .titleSmall = role(14, 20, 500, 0.1f),
      .bodyLarge = role(16, 24, 400, 0.5f),
      .bodyMedium = role(14, 20, 400, 0.25f),
      .bodySmall = role(12, 16, 400, 0.4f),
      .labelLarge = role(14, 20, 500, 0.1f),
      .labelMedium = role(12, 16, 500, 0.5f),
      .labelSmall = role(11, 16, 500, 0.5f),
  };
}

}  // namespace engine::material
