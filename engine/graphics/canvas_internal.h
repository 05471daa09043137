// What the canvas's source files share. Internal to engine/graphics.
#pragma once

#include "geometry.h"
#include "rounded_box.h"
#include "row_painter.h"
#include "surface.h"

#include <algorithm>
#include <cmath>

namespace engine::gfx::detail {

// The clip (whole device pixels) as integer bounds, kept within the surface even if the surface
// shrank since the clip was set.
inline PixelBounds pixelBounds(const Rect& clip, const Surface& surface) {
  PixelBounds b;
  b.x0 = floorClamped(clip.left(), 0, surface.width());
  b.y0 = floorClamped(clip.top(), 0, surface.height());
  b.x1 = floorClamped(clip.right(), b.x0, surface.width());
  b.y1 = floorClamped(clip.bottom(), b.y0, surface.height());
  return b;
}

// The rounded box of a rectangle and radius already in device pixels, the radius limited to
// half the shorter side; false when there is nothing to draw (empty, or not finite).
inline bool deviceBox(const Rect& device, float deviceRadius, RoundedBox& box) {
  if (!std::isfinite(device.x) || !std::isfinite(device.y) || !(device.width > 0.f) || !(device.height > 0.f) ||
      !std::isfinite(device.width) || !std::isfinite(device.height)) {
    return false;
  }
  box.hw = device.width * 0.5f;
  box.hh = device.height * 0.5f;
  box.cx = device.x + box.hw;
  box.cy = device.y + box.hh;
  box.r = std::isfinite(deviceRadius) ? std::clamp(deviceRadius, 0.f, std::min(box.hw, box.hh)) : 0.f;
  return true;
}

}  // namespace engine::gfx::detail
