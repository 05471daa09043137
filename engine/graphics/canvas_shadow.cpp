// Soft shadows: a rounded rectangle blurred by a Gaussian, computed in closed form.
//
// A Gaussian blur is separable, and an axis-aligned box blurred by it is the product of two
// one-dimensional profiles, Φ((a − x)/σ) − Φ((−a − x)/σ) across and the same down. A rounded
// rectangle is cut here into horizontal slabs, each such a box: the straight middle and, in the
// top and bottom bands of the corners, K thin strips whose half-width is the arc's mean over the
// strip (so the staircase keeps the area of the true shape). The blurred shape is the sum of the
// blurred slabs, Σ X_k(x)·W_k(y), exact for the staircase; the staircase differs from the arc by
// steps of at most 0.75 σ along it, which the blur smooths to within one 8-bit step. X_k is
// tabulated per column, W_k per row; rows far from the corners need only the middle slab, and
// columns where every X_k is 1 take one value per row, blended as a run. Every term is a
// product of two symmetric bell-shaped profiles, so the result is symmetric and falls
// monotonically away from the shape.
//
// When the radius is more than about 30 σ, so many strips would be needed that the tables
// would not fit the stack, the shadow is Φ(−d/σ) of the signed distance d to the outline
// instead: next to an edge that curves this gently, a Gaussian blur is the blur of the
// tangent line to within σ / (2 × radius) of the peak, under two 8-bit steps.
#include "canvas.h"

#include "canvas_internal.h"
#include "normal_cdf.h"
#include "pixel_ops.h"
#include "rounded_box.h"
#include "row_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::gfx {

using detail::normalCdf;
using detail::PixelBounds;
using detail::RoundedBox;

namespace {

// Strip edges step along the arc by at most this many σ: the staircase is then within one 8-bit
// step of the blurred true shape (its error falls with the square of the step; at 1.5 σ it
// reaches 3 steps).
constexpr float kStripArcInSigmas = 0.75f;
// Up to a radius of about 30 σ; beyond, the distance form is as accurate (its error, from the
// arc's curvature, falls as σ / radius and is under 2 steps there).
constexpr int kMaxStrips = 64;
// Columns per table: 64 × 64 floats of strip profiles, 16 KiB of stack.
constexpr int kTile = 64;
// Beyond 4σ the Gaussian has less than 1/30000 of its weight left: below half an 8-bit step.
constexpr float kReachSigmas = 4.f;
// A profile this close to 1 counts as 1: the error is under a quarter of an 8-bit step.
constexpr float kFlat = 1.f - 1.f / 2048.f;

// One-dimensional blurred box of half-width `half` at distance p from its middle.
inline float boxProfile(float p, float half, float inverseSigma) {
  return normalCdf((half - p) * inverseSigma) - normalCdf((-half - p) * inverseSigma);
}

// Blurred band [from, to] on both sides of the centre (|y| in [from, to]) at p.
inline float mirroredBandProfile(float p, float from, float to, float inverseSigma) {
  return normalCdf((to - p) * inverseSigma) - normalCdf((from - p) * inverseSigma) +
         normalCdf((-from - p) * inverseSigma) - normalCdf((-to - p) * inverseSigma);
}

struct Staircase {
  int count = 0;
  float halfWidth[kMaxStrips];   // of each corner strip, widest (next to the middle) first
  float edge[kMaxStrips + 1];    // |y| of the strips' edges: strip k spans [edge[k], edge[k + 1]]
};

// Strips at equal steps of angle along the quarter arc, so that each spans the same arc length.
Staircase cornerStrips(const RoundedBox& box, int count) {
  Staircase s;
  s.count = count;
  const double r = box.r, straight = box.hh - box.r;
  // ∫ √(r² − e²) de, for the area of the slice of the corner's disc between two heights.
  auto area = [r](double e) {
    double c = std::clamp(e / r, -1.0, 1.0);
    return 0.5 * (e * std::sqrt(std::max(r * r - e * e, 0.0)) + r * r * std::asin(c));
  };
  double e0 = 0;
  s.edge[0] = static_cast<float>(straight);
  for (int k = 0; k < count; ++k) {
    double e1 = r * std::sin(std::numbers::pi / 2 * (k + 1) / count);
    double meanWidth = (area(e1) - area(e0)) / (e1 - e0);
    s.halfWidth[k] = static_cast<float>(box.hw - r + meanWidth);
    s.edge[k + 1] = static_cast<float>(straight + e1);
    e0 = e1;
  }
  return s;
}

void blendRun(std::uint32_t* dst, int count, std::uint32_t src, float coverage) {
  std::uint8_t c = detail::quantizeCoverage(coverage);
  if (c != 0) detail::blendSpan(dst, count, detail::scalePixel(src, c));
}

void separableShadow(Surface& surface, const PixelBounds& bounds, const RoundedBox& box, float sigma, int stripCount,
                     std::uint32_t src) {
  const float inverseSigma = 1.f / sigma;
  const Staircase strips = cornerStrips(box, stripCount);
  const int count = strips.count;
  const float straight = box.hh - box.r;
  // Rows whose |y| comes within this of the corner bands feel the strips.
  const float cornerRowsFrom = straight - kReachSigmas * sigma - 1.f;

  float middleColumn[kTile];
  float stripColumn[kTile][kMaxStrips];
  std::uint8_t coverage[kTile];
  float rowWeight[kMaxStrips];

  for (int tileX = bounds.x0; tileX < bounds.x1; tileX += kTile) {
    const int n = std::min(kTile, bounds.x1 - tileX);
    for (int i = 0; i < n; ++i) {
      float px = tileX + i + 0.5f - box.cx;
      middleColumn[i] = boxProfile(px, box.hw, inverseSigma);
      for (int k = 0; k < count; ++k) stripColumn[i][k] = boxProfile(px, strips.halfWidth[k], inverseSigma);
    }
    // The runs of columns where the profiles are flat at 1: for rows without corner influence
    // only the middle slab's; with it, the narrowest strip's (the last) as well.
    auto flatRun = [n](auto&& profileAt, int& begin, int& end) {
      begin = 0;
      while (begin < n && profileAt(begin) < kFlat) ++begin;
      end = n;
      while (end > begin && profileAt(end - 1) < kFlat) --end;
    };
    int middleFlatBegin, middleFlatEnd, allFlatBegin, allFlatEnd;
    flatRun([&](int i) { return middleColumn[i]; }, middleFlatBegin, middleFlatEnd);
    if (count > 0) {
      flatRun([&](int i) { return std::min(middleColumn[i], stripColumn[i][count - 1]); }, allFlatBegin, allFlatEnd);
    } else {
      allFlatBegin = middleFlatBegin;
      allFlatEnd = middleFlatEnd;
    }

    for (int y = bounds.y0; y < bounds.y1; ++y) {
      const float py = y + 0.5f - box.cy;
      const float middleWeight = straight > 0.f ? boxProfile(py, straight, inverseSigma) : 0.f;
      const bool corner = count > 0 && std::fabs(py) > cornerRowsFrom;
      const int flatBegin = corner ? allFlatBegin : middleFlatBegin;
      const int flatEnd = corner ? allFlatEnd : middleFlatEnd;
      // Over the flat run every profile is 1 and the value is the sum of the row weights; the
      // strips' sum is the whole corner band's, one closed form.
      float total = middleWeight;
      if (corner) total += mirroredBandProfile(py, strips.edge[0], strips.edge[count], inverseSigma);
      if (total * 255.f < 0.5f) continue;  // every pixel of the row rounds to nothing
      std::uint32_t* row = surface.row(y) + tileX;
      blendRun(row + flatBegin, flatEnd - flatBegin, src, total);
      if (flatBegin == 0 && flatEnd == n) continue;

      if (corner) {
        // Neighbouring strips share edges: K + 1 edges, each on both sides of the centre.
        float below = normalCdf((strips.edge[0] - py) * inverseSigma);
        float above = normalCdf((-strips.edge[0] - py) * inverseSigma);
        for (int k = 0; k < count; ++k) {
          float nextBelow = normalCdf((strips.edge[k + 1] - py) * inverseSigma);
          float nextAbove = normalCdf((-strips.edge[k + 1] - py) * inverseSigma);
          rowWeight[k] = (nextBelow - below) + (above - nextAbove);
          below = nextBelow;
          above = nextAbove;
        }
      }
      auto valueAt = [&](int i) {
        float v = middleColumn[i] * middleWeight;
        if (corner) {
          for (int k = 0; k < count; ++k) v += stripColumn[i][k] * rowWeight[k];
        }
        return v;
      };
      for (int i = 0; i < flatBegin; ++i) coverage[i] = detail::quantizeCoverage(valueAt(i));
      detail::blendSpanCoverage(row, coverage, flatBegin, src);
      for (int i = flatEnd; i < n; ++i) coverage[i] = detail::quantizeCoverage(valueAt(i));
      detail::blendSpanCoverage(row + flatEnd, coverage + flatEnd, n - flatEnd, src);
    }
  }
}

void distanceShadow(Surface& surface, const PixelBounds& bounds, const RoundedBox& box, float sigma,
                    std::uint32_t src) {
  const float inverseSigma = 1.f / sigma;
  const float reach = kReachSigmas * sigma;
  for (int y = bounds.y0; y < bounds.y1; ++y) {
    const float dy = y + 0.5f - box.cy;
    const float ay = std::fabs(dy);
    float outer = box.halfWidthAt(ay, reach);
    if (outer < 0.f) continue;
    detail::RowPlan plan;
    detail::centreInterval(box.cx, outer, false, bounds.x0, bounds.x1, plan.begin, plan.end);
    float inner = box.halfWidthAt(ay, -reach);
    if (inner >= 0.f) {
      int b, e;
      detail::centreInterval(box.cx, inner, true, bounds.x0, bounds.x1, b, e);
      plan.add(b, e, detail::SpanKind::kFull);
    }
    detail::paintRow(surface.row(y), plan, bounds, src, [&](int x) {
      return normalCdf(-box.signedDistance(x + 0.5f - box.cx, dy) * inverseSigma);
    });
  }
}

}  // namespace

void Canvas::drawShadow(const Rect& rect, float radius, float blur, Point offset, Color color) {
  std::uint32_t src = detail::premultiply(color.withOpacity(state_.opacity));
  PixelBounds clip = detail::pixelBounds(state_.clip, surface_);
  Rect device = mapToDevice(rect.translated(offset.x, offset.y));
  if (src == 0 || clip.empty() || !std::isfinite(blur)) return;
  if (!std::isfinite(device.x) || !std::isfinite(device.y) || !(device.width > 0.f) || !(device.height > 0.f) ||
      !std::isfinite(device.width) || !std::isfinite(device.height)) {
    return;
  }
  RoundedBox box;
  box.hw = device.width * 0.5f;
  box.hh = device.height * 0.5f;
  box.cx = device.x + box.hw;
  box.cy = device.y + box.hh;
  box.r = std::isfinite(radius) ? std::clamp(radius * scale_, 0.f, std::min(box.hw, box.hh)) : 0.f;

  // σ = blur / 2, widened by the pixel's own area (a box of variance 1/12) because the profiles
  // are sampled at pixel centres: a small blur stays smooth, and no blur is an anti-aliased edge.
  float deviceSigma = std::max(blur, 0.f) * scale_ * 0.5f;
  const float sigma = std::sqrt(deviceSigma * deviceSigma + 1.f / 12.f);
  const float reach = kReachSigmas * sigma + 1.f;
  PixelBounds bounds;
  bounds.x0 = detail::floorClamped(box.cx - box.hw - reach, clip.x0, clip.x1);
  bounds.x1 = detail::ceilClamped(box.cx + box.hw + reach, bounds.x0, clip.x1);
  bounds.y0 = detail::floorClamped(box.cy - box.hh - reach, clip.y0, clip.y1);
  bounds.y1 = detail::ceilClamped(box.cy + box.hh + reach, bounds.y0, clip.y1);
  if (bounds.empty()) return;

  const float arc = box.r * std::numbers::pi_v<float> * 0.5f;
  const float strips = std::ceil(arc / (kStripArcInSigmas * sigma));
  if (strips > kMaxStrips) {
    distanceShadow(surface_, bounds, box, sigma, src);
  } else {
    separableShadow(surface_, bounds, box, sigma, box.r > 0.f ? std::max(1, static_cast<int>(strips)) : 0, src);
  }
}

}  // namespace engine::gfx
