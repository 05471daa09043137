// Constraints: what a parent allows a child to be, in logical pixels. Layout hands them down,
// sizes come back up, and each parent then places its children.
#pragma once

#include <graphics/color.h>
#include <graphics/geometry.h>

#include <algorithm>
#include <limits>

namespace engine::ui {

using gfx::Color;
using gfx::Point;
using gfx::Rect;
using gfx::Size;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct EdgeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;

  static constexpr EdgeInsets all(float v) { return {v, v, v, v}; }
  static constexpr EdgeInsets symmetric(float horizontal, float vertical) {
    return {horizontal, vertical, horizontal, vertical};
  }
  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  friend constexpr bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Constraints {
  float minWidth = 0, maxWidth = kInfinity;
  float minHeight = 0, maxHeight = kInfinity;

  static constexpr Constraints tight(Size size) { return {size.width, size.width, size.height, size.height}; }
  static constexpr Constraints loose(Size size) { return {0, size.width, 0, size.height}; }

  constexpr bool boundedWidth() const { return maxWidth < kInfinity; }
  constexpr bool boundedHeight() const { return maxHeight < kInfinity; }
  constexpr bool tightWidth() const { return minWidth >= maxWidth; }
  constexpr bool tightHeight() const { return minHeight >= maxHeight; }

  constexpr Size constrain(Size size) const {
    return {std::clamp(size.width, minWidth, std::max(minWidth, maxWidth)),
            std::clamp(size.height, minHeight, std::max(minHeight, maxHeight))};
  }
  constexpr Size smallest() const { return {minWidth, minHeight}; }
  // The largest size allowed, falling back to the smallest along an unbounded axis.
  constexpr Size biggest() const {
    return {boundedWidth() ? maxWidth : minWidth, boundedHeight() ? maxHeight : minHeight};
  }
  constexpr Constraints loosened() const { return {0, maxWidth, 0, maxHeight}; }
  constexpr Constraints deflated(const EdgeInsets& e) const {
    float h = e.horizontal(), v = e.vertical();
    return {std::max(0.f, minWidth - h), std::max(0.f, maxWidth - h), std::max(0.f, minHeight - v),
            std::max(0.f, maxHeight - v)};
  }
  // These constraints narrowed to also satisfy other, as far as they allow.
  constexpr Constraints enforced(const Constraints& other) const {
    auto clampTo = [](float v, float lo, float hi) { return std::clamp(v, lo, std::max(lo, hi)); };
    return {clampTo(other.minWidth, minWidth, maxWidth), clampTo(other.maxWidth, minWidth, maxWidth),
            clampTo(other.minHeight, minHeight, maxHeight), clampTo(other.maxHeight, minHeight, maxHeight)};
  }
  friend constexpr bool operator==(const Constraints&, const Constraints&) = default;
};

}  // namespace engine::ui
