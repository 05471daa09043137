// What the canvas's source files share. Internal to engine/graphics.
#pragma once

#include "geometry.h"
#include "row_painter.h"
#include "surface.h"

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

}  // namespace engine::gfx::detail
