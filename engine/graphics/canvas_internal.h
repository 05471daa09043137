// What the canvas's source files share. Internal to engine/graphics.
#pragma once

#include <graphics/geometry.h>
#include <graphics/rounded_box.h>
#include <graphics/row_painter.h>
#include <graphics/surface.h>

#include <algorithm>
#include <cmath>

namespace engine::gfx::detail {

// The kinds of drawing call, as their fingerprints begin (paint_record.h).
enum OpKind : std::uint32_t { Clear = 1, RoundedRect, Stroke, Line, Shadow, Mask, Image, MaskRun };

// A shadow's Gaussian in device pixels: σ = blur / 2 at the device scale, widened by the
// pixel's own area (a box of variance 1/12), because the profiles are sampled at pixel centres.
inline float shadowSigma(float blur, float scale) {
  const float deviceSigma = std::max(blur, 0.f) * scale * 0.5f;
  return std::sqrt(deviceSigma * deviceSigma + 1.f / 12.f);
}
// How far beyond its rounded box a shadow paints, in device pixels.
inline float shadowReach(float sigma) { return 4.f * sigma + 1.f; }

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
//
// The rasteriser squares distances and measures from the centre, which a box of astronomical
// size defeats (the squares overflow, the centre loses the pixels its edges fall on). So a side
// beyond kFarDevice is moved in to kFarDevice and the radius is kept below kFarRadius: the
// corners stay far beyond any surface, and what lies near one is unchanged.
inline constexpr float kFarDevice = 1 << 22;
inline constexpr float kFarRadius = kFarDevice / 8;

inline bool deviceBox(const Rect& device, float deviceRadius, RoundedBox& box) {
  if (!std::isfinite(device.x) || !std::isfinite(device.y) || !(device.width > 0.f) || !(device.height > 0.f) ||
      !std::isfinite(device.width) || !std::isfinite(device.height)) {
    return false;
  }
  const float left = std::max(device.x, -kFarDevice), right = std::min(device.x + device.width, kFarDevice);
  const float top = std::max(device.y, -kFarDevice), bottom = std::min(device.y + device.height, kFarDevice);
  if (!(right > left) || !(bottom > top)) return false;
  box.hw = (right - left) * 0.5f;
  box.hh = (bottom - top) * 0.5f;
  box.cx = left + box.hw;
  box.cy = top + box.hh;
  box.r = std::isfinite(deviceRadius) ? std::clamp(deviceRadius, 0.f, std::min({box.hw, box.hh, kFarRadius})) : 0.f;
  return true;
}

}  // namespace engine::gfx::detail
