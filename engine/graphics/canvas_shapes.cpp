// Filled and stroked rectangles, rounded rectangles and circles, and lines: each one a shape
// with a per-pixel coverage and a per-row plan of the spans it covers fully or not at all
// (row_painter.h), so that only the pixels along the edges have coverage computed.
#include <graphics/canvas.h>

#include <graphics/canvas_internal.h>
#include <graphics/pixel_ops.h>
#include <graphics/rounded_box.h>
#include <graphics/row_painter.h>

#include <algorithm>
#include <cmath>

namespace engine::gfx {

using detail::centreInterval;
using detail::PixelBounds;
using detail::RoundedBox;
using detail::RowPlan;
using detail::SpanKind;

namespace {

bool finite(float v) { return std::isfinite(v); }

// Rows [y0, y1) that a box (grown by `margin`) may touch, within the clip.
void boxRows(const RoundedBox& box, float margin, const PixelBounds& clip, int& y0, int& y1) {
  y0 = detail::floorClamped(box.cy - box.hh - margin, clip.y0, clip.y1);
  y1 = detail::ceilClamped(box.cy + box.hh + margin, y0, clip.y1);
}

// On a row that crosses a box's top or bottom edge, the pixels beside its straight part (clear
// of the corners, fully inside across) are all covered alike, by the overlap down alone; for a
// stroke, the same holds of its inner box too. They are planned as one run of that coverage.
template <class CoverageAt>
void addStraightMiddle(RowPlan& plan, const RoundedBox& box, const RoundedBox* inner, const PixelBounds& clip,
                       CoverageAt&& coverageAt) {
  float half = std::min(box.hw - box.r, box.hw - 0.5f);
  if (inner) half = std::min({half, inner->hw - inner->r, inner->hw - 0.5f});
  if (half <= 0.f) return;
  const int lo = std::max(plan.begin, clip.x0), hi = std::min(plan.end, clip.x1);
  if (lo >= hi) return;
  int begin, end;
  centreInterval(box.cx, half, true, lo, hi, begin, end);
  if (begin < end) plan.addUniform(begin, end, coverageAt(begin));
}

// Whether every pixel within the clip lies wholly inside the box, where its coverage is 1 along
// both axes: either clear of the corners across or clear of them down.
bool clipWhollyInside(const RoundedBox& box, const PixelBounds& clip) {
  if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return true;
  const float dx = std::max(std::fabs(clip.x0 + 0.5f - box.cx), std::fabs(clip.x1 - 0.5f - box.cx));
  const float dy = std::max(std::fabs(clip.y0 + 0.5f - box.cy), std::fabs(clip.y1 - 0.5f - box.cy));
  const float r = std::max(box.r, 0.f);
  return (dx <= box.hw - r - 0.5f && dy <= box.hh - 0.5f) || (dx <= box.hw - 0.5f && dy <= box.hh - r - 0.5f);
}

void fillBox(Surface& surface, const PixelBounds& clip, const RoundedBox& box, std::uint32_t src) {
  // A repaint within a larger box (a caret's within its field) is one straight run per row.
  if (clipWhollyInside(box, clip)) {
    for (int y = clip.y0; y < clip.y1; ++y) detail::blendSpan(surface.row(y) + clip.x0, clip.x1 - clip.x0, src);
    return;
  }
  int y0, y1;
  boxRows(box, 1.f, clip, y0, y1);
  // Rows clear of the corners and of the top and bottom edges are all alike: the same plan and
  // the same few edge pixels on each side. The first such row's are kept for the others.
  constexpr int kCachedEdge = 8;
  const float plainLimit = box.hh - std::max(box.r, 0.5f);
  bool cached = false;
  RowPlan plainPlan;
  int fullBegin = 0, fullEnd = 0;
  float leftEdge[kCachedEdge], rightEdge[kCachedEdge];
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - box.cy;
    const float ay = std::fabs(dy);
    if (cached && ay <= plainLimit) {
      detail::paintRow(surface.row(y), plainPlan, clip, src,
                       [&](int x) { return x < fullBegin ? leftEdge[x - plainPlan.begin] : rightEdge[x - fullEnd]; });
      continue;
    }
    float outer = box.halfWidthAt(ay, 0.5f);
    if (outer < 0.f) continue;
    RowPlan plan;
    centreInterval(box.cx, outer, false, clip.x0, clip.x1, plan.begin, plan.end);
    float inner = box.halfWidthAt(ay, -0.5f);
    if (inner >= 0.f) {
      int b, e;
      centreInterval(box.cx, inner, true, clip.x0, clip.x1, b, e);
      plan.add(b, e, SpanKind::Full);
    }
    auto coverageAt = [&](int x) { return box.coverage(x + 0.5f - box.cx, dy); };
    if (inner < 0.f) addStraightMiddle(plan, box, nullptr, clip, coverageAt);
    if (ay <= plainLimit && plan.spanCount == 1 && plan.spans[0].begin - plan.begin <= kCachedEdge &&
        plan.end - plan.spans[0].end <= kCachedEdge) {
      plainPlan = plan;
      fullBegin = plan.spans[0].begin;
      fullEnd = plan.spans[0].end;
      for (int x = plan.begin; x < fullBegin; ++x) leftEdge[x - plan.begin] = coverageAt(x);
      for (int x = fullEnd; x < plan.end; ++x) rightEdge[x - fullEnd] = coverageAt(x);
      cached = true;
    }
    detail::paintRow(surface.row(y), plan, clip, src, coverageAt);
  }
}

// A stroke is the outer box less the inner one (which may not exist when the stroke is wider
// than the box): coverage is the difference, each row has up to two fully covered runs (left
// and right of the hole) and one untouched run (the hole).
void strokeBox(Surface& surface, const PixelBounds& clip, const RoundedBox& outer, const RoundedBox* inner,
               std::uint32_t src) {
  // A repaint within the hole (a caret inside an outlined field) has nothing of the stroke.
  if (inner && clipWhollyInside(*inner, clip)) return;
  int y0, y1;
  boxRows(outer, 1.f, clip, y0, y1);
  for (int y = y0; y < y1; ++y) {
    const float dy = y + 0.5f - outer.cy;
    const float ay = std::fabs(dy);
    float outerReach = outer.halfWidthAt(ay, 0.5f);
    if (outerReach < 0.f) continue;
    RowPlan plan;
    centreInterval(outer.cx, outerReach, false, clip.x0, clip.x1, plan.begin, plan.end);
    float outerFull = outer.halfWidthAt(ay, -0.5f);
    float holeReach = inner ? inner->halfWidthAt(ay, 0.5f) : -1.f;
    float holeEmpty = inner ? inner->halfWidthAt(ay, -0.5f) : -1.f;
    int fullBegin = 0, fullEnd = 0, holeBegin = 0, holeEnd = 0, emptyBegin = 0, emptyEnd = 0;
    if (outerFull >= 0.f) centreInterval(outer.cx, outerFull, true, clip.x0, clip.x1, fullBegin, fullEnd);
    if (holeReach >= 0.f) {
      centreInterval(outer.cx, holeReach, false, clip.x0, clip.x1, holeBegin, holeEnd);
    } else {
      holeBegin = holeEnd = fullEnd;
    }
    if (holeEmpty >= 0.f) centreInterval(outer.cx, holeEmpty, true, clip.x0, clip.x1, emptyBegin, emptyEnd);
    plan.add(fullBegin, std::min(fullEnd, holeBegin), SpanKind::Full);
    plan.add(emptyBegin, emptyEnd, SpanKind::Empty);
    plan.add(std::max(fullBegin, holeEnd), fullEnd, SpanKind::Full);
    auto coverageAt = [&](int x) {
      float dx = x + 0.5f - outer.cx;
      float c = outer.coverage(dx, dy);
      return inner ? c - inner->coverage(dx, dy) : c;
    };
    addStraightMiddle(plan, outer, inner, clip, coverageAt);
    detail::paintRow(surface.row(y), plan, clip, src, coverageAt);
  }
}

void strokeCentredOn(Surface& surface, const PixelBounds& clip, const RoundedBox& middle, float halfStroke,
                     std::uint32_t src) {
  RoundedBox outer = middle;
  outer.hw += halfStroke;
  outer.hh += halfStroke;
  outer.r = middle.r > 0.f ? middle.r + halfStroke : 0.f;
  RoundedBox inner = middle;
  inner.hw -= halfStroke;
  inner.hh -= halfStroke;
  inner.r = std::max(middle.r - halfStroke, 0.f);
  bool hasHole = inner.hw > 0.f && inner.hh > 0.f;
  strokeBox(surface, clip, outer, hasHole ? &inner : nullptr, src);
}

// The x interval (relative to an origin) where |slope·x + offset| < limit; the whole line when
// slope is about zero and the bound holds, nothing when it does not.
struct Interval {
  float lo, hi;
  bool empty() const { return !(lo <= hi); }
};

Interval solveBand(float slope, float offset, float limit) {
  constexpr float kUnbounded = 1e7f;
  if (limit < 0.f) return {1.f, 0.f};
  if (std::fabs(slope) < 1e-6f)
    return std::fabs(offset) <= limit ? Interval{-kUnbounded, kUnbounded} : Interval{1.f, 0.f};
  float a = (-limit - offset) / slope, b = (limit - offset) / slope;
  return {std::min(a, b), std::max(a, b)};
}

Interval intersect(Interval a, Interval b) { return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)}; }

// The pixels an opaque fill of the box replaces within the clip: those wholly inside it, clear
// of its corners across and down. Their coverage is 1 to within rounding, which blends as 1.
PaintRecord::Opaque opaqueInside(const RoundedBox& box, const PixelBounds& clip) {
  const auto inside = [&](float left, float top, float right, float bottom) {
    const PixelRect r{detail::ceilClamped(left, clip.x0, clip.x1), detail::ceilClamped(top, clip.y0, clip.y1),
                      detail::floorClamped(right, clip.x0, clip.x1), detail::floorClamped(bottom, clip.y0, clip.y1)};
    return r.empty() ? PixelRect{} : r;
  };
  const float left = box.cx - box.hw, right = box.cx + box.hw, top = box.cy - box.hh, bottom = box.cy + box.hh;
  return {inside(left, top + box.r, right, bottom - box.r), inside(left + box.r, top, right - box.r, bottom)};
}

}  // namespace

void Canvas::fillRect(const Rect& rect, Color color) { fillRoundedRect(rect, 0.f, color); }

void Canvas::fillRoundedRect(const Rect& rect, float radius, Color color) {
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  PixelBounds clip = clipBounds();
  if (src == 0 || clip.empty()) return;
  RoundedBox box;
  const bool drawn = detail::deviceBox(mapToDevice(rect), radius * scale_, box);
  OpHash hash(detail::OpKind::RoundedRect);
  const PaintRecord::Opaque replaced =
      record_ && drawn && (src >> 24) == 255 ? opaqueInside(box, clip) : PaintRecord::Opaque{};
  if (!recorded(hash.add(rect).add(radius).add(std::uint64_t{color.argb}), mapToDevice(rect), replaced)) return;
  clip = drawnBounds(clip);
  if (!drawn || clip.empty()) return;
  fillBox(surface_, clip, box, src);
}

void Canvas::strokeRoundedRect(const Rect& rect, float radius, float strokeWidth, Color color) {
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  PixelBounds clip = clipBounds();
  float halfStroke = strokeWidth * scale_ * 0.5f;
  if (src == 0 || clip.empty()) return;
  OpHash hash(detail::OpKind::Stroke);
  hash.add(rect).add(radius).add(strokeWidth).add(std::uint64_t{color.argb});
  if (!recorded(hash, mapToDevice(rect).inflated(std::isfinite(halfStroke) ? std::fabs(halfStroke) : 0.f))) return;
  clip = drawnBounds(clip);
  RoundedBox middle;
  if (src == 0 || clip.empty() || !(halfStroke > 0.f) || !finite(halfStroke) ||
      !detail::deviceBox(mapToDevice(rect), radius * scale_, middle)) {
    return;
  }
  // Wider than that, a stroke covers any surface near its outline all the same.
  strokeCentredOn(surface_, clip, middle, std::min(halfStroke, detail::kFarRadius), src);
}

void Canvas::fillCircle(Point center, float radius, Color color) {
  fillRoundedRect({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, color);
}

void Canvas::strokeCircle(Point center, float radius, float strokeWidth, Color color) {
  strokeRoundedRect({center.x - radius, center.y - radius, 2 * radius, 2 * radius}, radius, strokeWidth, color);
}

void Canvas::drawLine(Point from, Point to, float strokeWidth, Color color) {
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  PixelBounds clip = clipBounds();
  Point a = mapToDevice(from), b = mapToDevice(to);
  const float half = strokeWidth * scale_ * 0.5f;
  const float length = std::hypot(b.x - a.x, b.y - a.y);
  if (src == 0 || clip.empty()) return;
  // The pixels of the segment's box grown by the stroke, within the clip: what the paint record
  // names and all that is painted. Its edges are measured from the ends, not as a corner plus a
  // size, and the line keeps within them: a line far longer than any surface is measured from
  // its middle, where a pixel's position loses its fraction and more.
  const float grown = (std::isfinite(half) ? std::fabs(half) : 0.f) + 1.f;
  PixelBounds within;
  within.x0 = detail::floorClamped(std::min(a.x, b.x) - grown, clip.x0, clip.x1);
  within.x1 = detail::ceilClamped(std::max(a.x, b.x) + grown, within.x0, clip.x1);
  within.y0 = detail::floorClamped(std::min(a.y, b.y) - grown, clip.y0, clip.y1);
  within.y1 = detail::ceilClamped(std::max(a.y, b.y) + grown, within.y0, clip.y1);
  {
    OpHash hash(detail::OpKind::Line);
    hash.add(from).add(to).add(strokeWidth).add(std::uint64_t{color.argb});
    const Rect box{static_cast<float>(within.x0), static_cast<float>(within.y0),
                   static_cast<float>(within.x1 - within.x0), static_cast<float>(within.y1 - within.y0)};
    if (!recorded(hash, box)) return;
  }
  within = drawnBounds(within);
  if (within.empty() || !(half > 0.f) || !finite(half) || !(length > 1e-4f) || !finite(length) || !finite(a.x) ||
      !finite(a.y)) {
    return;
  }
  // The line is a rectangle along u (the direction) and n (the normal) around its middle m;
  // coverage is the product of the overlaps across and along, exact for axis-aligned lines.
  const float ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
  const float nx = -uy, ny = ux;
  const float mx = (a.x + b.x) * 0.5f, my = (a.y + b.y) * 0.5f;
  const float halfLength = length * 0.5f;
  const float extentY = std::fabs(uy) * halfLength + std::fabs(ny) * half;
  int y0 = detail::floorClamped(my - extentY - 1.f, within.y0, within.y1);
  int y1 = detail::ceilClamped(my + extentY + 1.f, y0, within.y1);
  for (int y = y0; y < y1; ++y) {
    const float ry = y + 0.5f - my;
    // Along = ux·rx + uy·ry, across = nx·rx + ny·ry, with rx = x + ½ − mx.
    Interval reach = intersect(solveBand(ux, uy * ry, halfLength + 0.5f), solveBand(nx, ny * ry, half + 0.5f));
    if (reach.empty()) continue;
    RowPlan plan;
    centreInterval(mx + (reach.lo + reach.hi) * 0.5f, (reach.hi - reach.lo) * 0.5f, false, within.x0, within.x1,
                   plan.begin, plan.end);
    Interval full = intersect(solveBand(ux, uy * ry, halfLength - 0.5f), solveBand(nx, ny * ry, half - 0.5f));
    if (!full.empty()) {
      int fb, fe;
      centreInterval(mx + (full.lo + full.hi) * 0.5f, (full.hi - full.lo) * 0.5f, true, within.x0, within.x1, fb, fe);
      plan.add(fb, fe, SpanKind::Full);
    }
    detail::paintRow(surface_.row(y), plan, within, src, [&](int x) {
      float rx = x + 0.5f - mx;
      return detail::bandCoverage(std::fabs(ux * rx + uy * ry), halfLength) *
             detail::bandCoverage(std::fabs(nx * rx + ny * ry), half);
    });
  }
}

}  // namespace engine::gfx
