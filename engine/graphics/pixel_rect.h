// PixelRect: a rectangle of whole device pixels, [x0, x1) × [y0, y1). What a frame repaints
// and presents is described in these, never in fractional pixels, so that a region repainted
// is exactly the pixels copied to the screen.
#pragma once

#include <graphics/geometry.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::gfx {

struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  // The pixels that a device rectangle touches at all, grown by a margin of whole pixels.
  // Anything not finite, or beyond what an int holds, is cut to the given limits.
  static PixelRect covering(const Rect& device, int margin, const PixelRect& limits) {
    auto clamp = [](float v, int lo, int hi) {
      if (!(v >= static_cast<float>(lo))) return lo;  // also NaN
      if (!(v <= static_cast<float>(hi))) return hi;
      return static_cast<int>(v);
    };
    PixelRect r;
    r.x0 = clamp(std::floor(device.left()) - margin, limits.x0, limits.x1);
    r.y0 = clamp(std::floor(device.top()) - margin, limits.y0, limits.y1);
    r.x1 = clamp(std::ceil(device.right()) + margin, r.x0, limits.x1);
    r.y1 = clamp(std::ceil(device.bottom()) + margin, r.y0, limits.y1);
    return r;
  }

  int width() const { return x1 - x0; }
  int height() const { return y1 - y0; }
  bool empty() const { return x0 >= x1 || y0 >= y1; }
  std::int64_t area() const { return empty() ? 0 : std::int64_t(width()) * height(); }
  bool intersects(const PixelRect& o) const { return !intersected(o).empty(); }
  PixelRect intersected(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelRect{} : r;
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  PixelRect united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
  }
  Rect toRect() const {
    return {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(width()), static_cast<float>(height())};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace engine::gfx
