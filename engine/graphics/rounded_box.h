// A rounded rectangle in device pixels, as the rasteriser sees it: its anti-aliased coverage of
// a pixel, and the horizontal extent of its offset outlines on a row, from which the rows are
// split into spans that need no per-pixel work. Internal to engine/graphics.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::gfx::detail {

inline float clamp01(float v) { return v < 0.f ? 0.f : v > 1.f ? 1.f : v; }

// Coverage along one axis of a pixel whose centre is `distance` from the middle of a band of
// half-width `half`: the exact overlap of the unit pixel with the band, also when the band is
// thinner than a pixel.
inline float bandCoverage(float distance, float half) {
  return clamp01(0.5f + half - distance) - clamp01(0.5f - half - distance);
}

struct RoundedBox {
  float cx = 0, cy = 0;  // centre
  float hw = 0, hh = 0;  // half width and half height
  float r = 0;           // corner radius, 0 <= r <= min(hw, hh)

  // Coverage of the pixel whose centre is at (dx, dy) from the box's centre. Beside the straight
  // edges it is the exact area (the product of the two axes' overlaps, so a sharp corner pixel
  // gets a quarter); within the square of a rounded corner it is ½ − (signed distance to the
  // arc), clamped, which is the area to within a few hundredths for any radius above a pixel.
  float coverage(float dx, float dy) const {
    float ax = std::fabs(dx), ay = std::fabs(dy);
    float qx = ax - (hw - r), qy = ay - (hh - r);
    if (r > 0.f && qx > 0.f && qy > 0.f) return clamp01(0.5f + r - std::sqrt(qx * qx + qy * qy));
    return bandCoverage(ax, hw) * bandCoverage(ay, hh);
  }

  // The signed Euclidean distance from (dx, dy) to the outline, negative inside.
  float signedDistance(float dx, float dy) const {
    float qx = std::fabs(dx) - (hw - r), qy = std::fabs(dy) - (hh - r);
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - r;
  }

  // Half the width, on a row at vertical distance ay >= 0 from the centre, of the outline moved
  // outward by `offset` (inward when negative): the points whose signed distance is at most
  // `offset`. Negative when the row misses it. An inward offset past the radius leaves sharp
  // corners, as the distance field does; a sharp box moved outward keeps sharp corners, as its
  // area coverage does.
  float halfWidthAt(float ay, float offset) const {
    float w = hw + offset, h = hh + offset;
    float radius = r > 0.f ? std::max(r + offset, 0.f) : 0.f;
    if (w <= 0.f || h <= 0.f || ay > h) return -1.f;
    float straight = h - radius;
    if (ay <= straight) return w;
    float dy = ay - straight;
    return w - radius + std::sqrt(std::max(radius * radius - dy * dy, 0.f));
  }
};

}  // namespace engine::gfx::detail
