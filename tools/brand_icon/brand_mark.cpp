#include "brand_mark.h"

#include <graphics/canvas.h>

#include <algorithm>
#include <cmath>

namespace brand {

namespace {

using engine::gfx::Canvas;
using engine::gfx::Color;
using engine::gfx::Point;
using engine::gfx::Rect;

constexpr Color kPaleCyan{0xFFCDEFF7};
constexpr Color kShield{0xFF0A6E87};
constexpr Color kCheck{0xFFFFFFFF};

// The shield in units of the icon's side: straight sides from its top down to the shoulder,
// then narrowing to a point.
constexpr float kShieldTop = 0.15f;
constexpr float kShoulder = 0.50f;
constexpr float kShieldBottom = 0.89f;
constexpr float kShieldHalfWidth = 0.29f;

float shieldHalfWidth(float y) {
  if (y < kShieldTop || y > kShieldBottom) return 0;
  if (y <= kShoulder) return kShieldHalfWidth;
  const float t = (y - kShoulder) / (kShieldBottom - kShoulder);
  return kShieldHalfWidth * (1 - t * t);
}

// The canvas has no path fill, so the shield is laid down one device row at a time at its width
// through the row's middle; fillRect's exact edge coverage anti-aliases the sides.
void paintShield(Canvas& canvas, float side) {
  const int firstRow = static_cast<int>(std::floor(kShieldTop * side));
  const int lastRow = static_cast<int>(std::ceil(kShieldBottom * side));
  for (int row = firstRow; row < lastRow; ++row) {
    const float top = std::max(static_cast<float>(row), kShieldTop * side);
    const float bottom = std::min(static_cast<float>(row + 1), kShieldBottom * side);
    const float halfWidth = shieldHalfWidth((top + bottom) / 2 / side) * side;
    if (bottom <= top || halfWidth <= 0) continue;
    canvas.fillRect(Rect{side / 2 - halfWidth, top, 2 * halfWidth, bottom - top}, kShield);
  }
}

void paintCheck(Canvas& canvas, float side) {
  // Never thinner than one and a half pixels, or it fades out at 16.
  const float stroke = std::max(0.085f * side, 1.5f);
  const Point start{0.36f * side, 0.50f * side};
  const Point corner{0.46f * side, 0.61f * side};
  const Point end{0.65f * side, 0.38f * side};
  canvas.drawLine(start, corner, stroke, kCheck);
  canvas.drawLine(corner, end, stroke, kCheck);
  // Butt ends leave a notch where the strokes meet.
  canvas.fillCircle(corner, stroke / 2, kCheck);
}

}  // namespace

void paintBrandMark(engine::gfx::Surface& surface) {
  const auto side = static_cast<float>(surface.width());
  Canvas canvas(surface, 1.0f);
  canvas.clear(Color{0});
  canvas.fillRoundedRect(Rect{0, 0, side, side}, 0.22f * side, kPaleCyan);
  paintShield(canvas, side);
  paintCheck(canvas, side);
}

}  // namespace brand
