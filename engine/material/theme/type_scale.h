// TypeScale: Material 3's fifteen text roles (display, headline, title, body, label; each large,
// medium and small) as partial text styles: size, line height, weight and letter spacing only.
// Family and colour are left open so that each role takes the family that the frame sets and
// the colour of the component that uses it.
#pragma once

#include <ui/painting/ui_text_style.h>

namespace engine::material {

struct TypeScale {
  ui::TextStyle displayLarge, displayMedium, displaySmall;
  ui::TextStyle headlineLarge, headlineMedium, headlineSmall;
  ui::TextStyle titleLarge, titleMedium, titleSmall;
  ui::TextStyle bodyLarge, bodyMedium, bodySmall;
  ui::TextStyle labelLarge, labelMedium, labelSmall;

  // The published Material 3 values (sizes and line heights in logical pixels, tracking
  // converted from sp to pixels at 1:1).
  static TypeScale material3();
  friend bool operator==(const TypeScale&, const TypeScale&) = default;
};

}  // namespace engine::material
