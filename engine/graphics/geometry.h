// Points, sizes and rectangles in floating-point pixels (logical or device, as the caller says).
#pragma once

#include <algorithm>

namespace engine::gfx {

struct Point {
  float x = 0, y = 0;
  friend constexpr bool operator==(Point, Point) = default;
  friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
};

struct Size {
  float width = 0, height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr float left() const { return x; }
  constexpr float top() const { return y; }
  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }
  // A negative size counts as empty too, which inflated can produce.
  constexpr bool empty() const { return width <= 0 || height <= 0; }
  // Left and top edges are inside, right and bottom are not, so a point on the edge shared by two
  // adjoining rectangles belongs to one of them.
  constexpr bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < right() && p.y < bottom(); }
  constexpr Rect translated(float dx, float dy) const { return {x + dx, y + dy, width, height}; }
  // A negative d shrinks the rectangle and is not clamped: width 4 with d = -3 gives width -2.
  constexpr Rect inflated(float d) const { return {x - d, y - d, width + 2 * d, height + 2 * d}; }
  constexpr Rect intersected(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Without overlap the size is clamped to 0 but the position stays: x spans 0..10 and 20..30
    // give x = 20, width 0. Test such a result with empty(), not by comparing it with Rect{}.
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine::gfx
